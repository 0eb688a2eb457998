/*
 * Keeps a vertex array and its two buffers for each animal kind and detail, and draws them bent by
 * bone matrices. Both public methods go through body(), which fills a slot of bodies_ at the first
 * request and returns that slot afterwards. So draw() also works without prepare(), at the cost of
 * an upload in mid-frame. The GL context must be current for all of this, the destructor included.
 */
#include "app/render/SkinnedPass.h"

#include <algorithm>
#include <cstddef>

namespace tg {

// Each vertex follows up to four bones by weight; the normal turns with them.
const char* const SkinnedPass::kVertexGlsl = R"(
layout(location = 3) in vec4 aBones;
layout(location = 4) in vec4 aWeights;
uniform mat4 uBones[16];
mat4 skinMatrix() {
    return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
           uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
}
)";

SkinnedPass::~SkinnedPass() {
    for (auto& kind : bodies_)
        for (Uploaded& u : kind) {
            if (u.indices) glDeleteBuffers(1, &u.indices);
            if (u.vertices) glDeleteBuffers(1, &u.vertices);
            if (u.vao) glDeleteVertexArrays(1, &u.vao);
        }
}

const SkinnedPass::Uploaded& SkinnedPass::body(AnimalKind kind, AnimalBody::Detail detail) {
    Uploaded& u = bodies_[std::size_t(kind)][std::size_t(detail)];
    // A non-zero vao marks the slot as built, so a body without indices is not built again either.
    if (u.vao) return u;
    // Built for the upload and dropped: the driver keeps the only copy the frames need.
    const SkinMesh m = AnimalBody::build(kind, detail);
    glGenVertexArrays(1, &u.vao);
    glBindVertexArray(u.vao);
    u.vertices = Gl::makeBuffer(GL_ARRAY_BUFFER, m.vertices.data(), m.vertices.size() * sizeof(SkinVertex), GL_STATIC_DRAW);
    // Made while the vertex array is bound, because that array records the index buffer; indexType
    // is filled here for draw().
    u.indices = Gl::makeIndexBuffer(m.indices, m.vertices.size(), u.indexType);
    const auto stride = GLsizei(sizeof(SkinVertex));
    const std::size_t offsets[] = {offsetof(SkinVertex, position), offsetof(SkinVertex, normal), offsetof(SkinVertex, color),
                                   offsetof(SkinVertex, bones), offsetof(SkinVertex, weights)};
    const GLint sizes[] = {3, 3, 4, 4, 4};
    // The array index is the shader location: 3 and 4 must stay aBones and aWeights as kVertexGlsl
    // declares them.
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[a]));
    }
    glBindVertexArray(0);
    u.count = int(m.indices.size());
    return u;
}

void SkinnedPass::prepare() {
    for (std::size_t kind = 0; kind < bodies_.size(); ++kind)
        for (int detail = 0; detail < AnimalBody::kDetails; ++detail) body(AnimalKind(kind), AnimalBody::Detail(detail));
}

int SkinnedPass::draw(const Shader& program, AnimalKind kind, AnimalBody::Detail detail, std::span<const Mat4> skin) {
    const Uploaded& u = body(kind, detail);
    if (u.count == 0 || skin.empty()) return 0;
    // Capped at the 16 matrices uBones holds; bones beyond the end of a shorter skin keep whatever
    // the program last had.
    glUniformMatrix4fv(program.location("uBones"), GLsizei(std::min<std::size_t>(skin.size(), SkinMesh::kMaxBones)),
                       GL_FALSE, &skin[0][0][0]);
    glBindVertexArray(u.vao);
    glDrawElements(GL_TRIANGLES, u.count, u.indexType, nullptr);
    glBindVertexArray(0);
    return u.count / 3;
}

} // namespace tg
