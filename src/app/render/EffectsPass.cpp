/*
 * Turns a list of sprites into quads on the CPU and draws them in one call. init() builds the
 * shader and the vertex layout and has to succeed before draw() is used. Each draw refills the
 * same vertex list and buffer. A sprite becomes two triangles, and its corner coordinates tell the
 * fragment shader how to fade it.
 */
#include "app/render/EffectsPass.h"

#include <cstddef>

namespace tg {

namespace {

// Glow mixes the shade toward white: 0 takes the light of the frame in full, 1 keeps the sprite's
// own colour.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlow;
uniform mat4 uSpriteViewProjection;
uniform vec3 uShade;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = vec4(aColor.rgb * mix(uShade, vec3(1.0), aGlow), aColor.a);
    gl_Position = uSpriteViewProjection * vec4(aPosition, 1.0);
}
)";

// Soft to the edge: full in the middle, nothing at the rim.
const char* const kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    float a = vColor.a * clamp(1.0 - r, 0.0, 1.0);
    if (a < 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

} // namespace

EffectsPass::~EffectsPass() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool EffectsPass::init() {
    if (!shader_.build("effects", kVertex, kFragment)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    // The buffer stays bound after makeBuffer, and each attribute pointer below records it in the
    // vertex array, so it has to come first.
    buffer_ = Gl::makeBuffer(GL_ARRAY_BUFFER, nullptr, 0, GL_DYNAMIC_DRAW);
    const auto stride = GLsizei(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(EffectVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(EffectVertex, glow)));
    glBindVertexArray(0);
    return true;
}

void EffectsPass::draw(const std::vector<HitEffects::Sprite>& sprites, const Mat4& viewProjection, const Vec3& eye,
                       const Quat& eyeRotation, const Vec3& shade) {
    triangles_ = 0;
    if (sprites.empty()) return;
    vertices_.clear();
    const Vec3 right = rightOf(eyeRotation), up = upOf(eyeRotation);
    for (const HitEffects::Sprite& s : sprites) {
        Vec3 a, b, c, d;  // head left, head right, tail right, tail left
        Vec4 head = s.color, tail = s.color;
        // Head and tail in one place make a puff: a square along the view's right and up, whose
        // corners run from -1 to 1 both ways so the fade is round. Halfway to the rim r is 0.25,
        // and 0.75 of the alpha is left.
        if (glm::length(s.head - s.tail) < 1e-5f) {
            const Vec3 r = right * (s.width * 0.5f), u = up * (s.width * 0.5f);
            a = s.head - r + u, b = s.head + r + u, c = s.head + r - u, d = s.head - r - u;
            vertices_.insert(vertices_.end(), {{a, {-1, 1}, head, s.glow}, {b, {1, 1}, head, s.glow}, {c, {1, -1}, head, s.glow},
                                               {a, {-1, 1}, head, s.glow}, {c, {1, -1}, head, s.glow}, {d, {-1, -1}, head, s.glow}});
            continue;
        }
        // A streak turns about its own line to face the eye.
        const Vec3 along = s.tail - s.head;
        Vec3 side = glm::cross(along, s.head - eye);
        // The cross product vanishes when the eye lies on the streak's line; the view's right then
        // stands in, as normalizing would divide by zero.
        side = glm::length(side) > 1e-8f ? glm::normalize(side) * (s.width * 0.5f) : right * (s.width * 0.5f);
        tail.a = s.tailAlpha;
        a = s.head - side, b = s.head + side, c = s.tail + side, d = s.tail - side;
        // The second corner coordinate stays 0, so the edge fade works across the width only,
        // while alpha runs from the head's to the tail's along the streak.
        vertices_.insert(vertices_.end(), {{a, {-1, 0}, head, s.glow}, {b, {1, 0}, head, s.glow}, {c, {1, 0}, tail, s.glow},
                                           {a, {-1, 0}, head, s.glow}, {c, {1, 0}, tail, s.glow}, {d, {-1, 0}, tail, s.glow}});
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    shader_.use();
    shader_.set("uSpriteViewProjection", viewProjection);
    shader_.set("uShade", shade);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(EffectVertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
    // Puts back fixed settings, not the ones found on entry: blending off, depth writes on, a
    // less-than depth test and culling on.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    triangles_ = int(vertices_.size() / 3);
}

} // namespace tg
