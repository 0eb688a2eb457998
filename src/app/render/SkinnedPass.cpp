#include "app/render/SkinnedPass.h"

#include <cstddef>

namespace tg {

namespace {

// Each vertex follows up to four bones by weight; the normal turns with them.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBones;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uBones[16];
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 skin = uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
                uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vWorld = world.xyz;
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

} // namespace

SkinnedPass::~SkinnedPass() {
    for (auto& kind : bodies_)
        for (Uploaded& u : kind) {
            if (u.indices) glDeleteBuffers(1, &u.indices);
            if (u.vertices) glDeleteBuffers(1, &u.vertices);
            if (u.vao) glDeleteVertexArrays(1, &u.vao);
        }
}

bool SkinnedPass::init(const std::string& fragmentBody) {
    if (!program_.build("skinned bodies", kVertex, fragmentBody)) return false;
    bones_ = program_.location("uBones");
    return true;
}

const SkinnedPass::Uploaded& SkinnedPass::body(AnimalKind kind, AnimalBody::Detail detail) {
    Uploaded& u = bodies_[std::size_t(kind)][std::size_t(detail)];
    if (u.vao) return u;
    const SkinMesh& m = AnimalBody::of(kind, detail);
    glGenVertexArrays(1, &u.vao);
    glBindVertexArray(u.vao);
    u.vertices = Gl::makeBuffer(GL_ARRAY_BUFFER, m.vertices.data(), m.vertices.size() * sizeof(SkinVertex), GL_STATIC_DRAW);
    u.indices = Gl::makeBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.data(), m.indices.size() * sizeof(std::uint32_t), GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(SkinVertex));
    const std::size_t offsets[] = {offsetof(SkinVertex, position), offsetof(SkinVertex, normal), offsetof(SkinVertex, color),
                                   offsetof(SkinVertex, bones), offsetof(SkinVertex, weights)};
    const GLint sizes[] = {3, 3, 4, 4, 4};
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[a]));
    }
    glBindVertexArray(0);
    u.count = int(m.indices.size());
    return u;
}

void SkinnedPass::draw(AnimalKind kind, AnimalBody::Detail detail, const Mat4& world, std::span<const Mat4> skin,
                       const Vec4& tint, float heat, float emission) {
    const Uploaded& u = body(kind, detail);
    if (u.count == 0) return;
    program_.set("uModel", world);
    program_.set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(world))));
    program_.set("uTint", tint);
    program_.set("uHeat", heat);
    program_.set("uEmission", emission);
    glUniformMatrix4fv(bones_, GLsizei(std::min<std::size_t>(skin.size(), SkinMesh::kMaxBones)), GL_FALSE, &skin[0][0][0]);
    glBindVertexArray(u.vao);
    glDrawElements(GL_TRIANGLES, u.count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    triangles += u.count / 3;
}

} // namespace tg
