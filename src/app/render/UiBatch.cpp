/*
 * Collects triangles in CPU memory and hands them to OpenGL in runs that share a picture and a
 * sampling mode. The drawing methods go through use(), which sends the pending vertices before it
 * switches either one, and then append their own; end() sends the remainder. Depth testing is off,
 * so later shapes cover earlier ones and the order of submission must be kept. init() has to
 * succeed before the first frame, and a GL context must be current.
 */
#include "app/render/UiBatch.h"

#include "app/render/Shaders.h"

#include <cstddef>

namespace tg {

UiBatch::~UiBatch() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiBatch::init() {
    // Both programs share the vertex shader, so one vertex array serves either.
    if (!shader_.build("ui", shaders::kUiVertex, shaders::kUiFragment) ||
        !plain_.build("ui plain", shaders::kUiVertex, shaders::kUiPlainFragment))
        return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    // The attribute pointers below record the buffer bound when they are set, so it has to exist
    // first. It starts empty; flush() gives it storage under the same name, which keeps the
    // pointers valid.
    buffer_ = Gl::makeBuffer(GL_ARRAY_BUFFER, nullptr, 0, GL_DYNAMIC_DRAW);
    const auto stride = GLsizei(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}

void UiBatch::begin(int width, int height) {
    screen_ = Vec2(float(width), float(height));
    vertices_.clear();
    picture_ = nullptr;
    coverage_ = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void UiBatch::use(const Texture* picture, bool coverage) {
    if (picture == picture_ && coverage == coverage_) return;
    // The pending vertices belong to the old picture and mode, which flush() reads from the
    // members, so they go out before those change.
    flush();
    // Kept as a bare pointer and bound at the flush, so the texture must stay alive until then.
    picture_ = picture;
    coverage_ = coverage;
}

void UiBatch::quad(Vec2 min, Vec2 max, Vec2 uvBottomLeft, Vec2 uvTopRight, const Vec4& color) {
    const UiVertex bl{min, uvBottomLeft, color}, tr{max, uvTopRight, color};
    const UiVertex br{{max.x, min.y}, {uvTopRight.x, uvBottomLeft.y}, color};
    const UiVertex tl{{min.x, max.y}, {uvBottomLeft.x, uvTopRight.y}, color};
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void UiBatch::rect(const Vec4& r, const Vec4& color, const Texture* picture, const Vec4& uv) {
    use(picture, false);
    quad(Vec2(r.x, r.y), Vec2(r.x + r.z, r.y + r.w), Vec2(uv.x, uv.y), Vec2(uv.z, uv.w), color);
}

void UiBatch::triangle(Vec2 a, Vec2 b, Vec2 c, const Vec4& color) {
    use(nullptr, false);
    const Vec2 uv(0.5f, 0.5f);
    vertices_.insert(vertices_.end(), {UiVertex{a, uv, color}, UiVertex{b, uv, color}, UiVertex{c, uv, color}});
}

void UiBatch::shade(const ShadeMesh& mesh) {
    use(nullptr, false);
    const Vec2 uv(0.5f, 0.5f);
    for (const ShadeVertex& c : mesh.corners) vertices_.push_back(UiVertex{c.position, uv, c.color});
}

void UiBatch::text(const FontAtlas& font, const Texture& fontPicture, std::string_view text, Vec2 pen, float size,
                   const Vec4& color) {
    use(&fontPicture, true);
    std::vector<GlyphQuad> glyphs;
    font.layout(text, pen, size, glyphs);
    // The atlas's v runs down: a glyph's top edge is at uvMin.y.
    for (const GlyphQuad& g : glyphs) quad(g.min, g.max, Vec2(g.uvMin.x, g.uvMax.y), Vec2(g.uvMax.x, g.uvMin.y), color);
}

void UiBatch::flush() {
    if (vertices_.empty()) return;
    if (picture_) {
        shader_.use();
        shader_.set("uScreenSize", screen_);
        shader_.set("uTexture", 0);
        shader_.set("uCoverage", coverage_ ? 1 : 0);
        picture_->bind(0);
    } else {
        plain_.use();
        plain_.set("uScreenSize", screen_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Fresh storage at each flush lets the driver keep the old contents for draws still waiting,
    // instead of stalling.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(UiVertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

void UiBatch::end() { flush(); }

} // namespace tg
