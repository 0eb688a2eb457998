/*
 * Owns a vertex array with its vertex and index buffers and draws indexed triangles from them.
 * Uploading frees the old objects, fills new ones and records the attribute layout in the array,
 * so a draw need only bind that array. An index count of zero marks the empty state, in which
 * draws return before touching GL.
 */
#include "app/render/GpuMesh.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tg {

GpuMesh::~GpuMesh() { release(); }

// The source keeps zero names and no indices, so its destructor deletes nothing.
GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)), vertexBuffer_(std::exchange(other.vertexBuffer_, 0)),
      indexBuffer_(std::exchange(other.indexBuffer_, 0)), indexCount_(std::exchange(other.indexCount_, 0)),
      indexType_(other.indexType_) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    if (this != &other) {
        release();
        vao_ = std::exchange(other.vao_, 0);
        vertexBuffer_ = std::exchange(other.vertexBuffer_, 0);
        indexBuffer_ = std::exchange(other.indexBuffer_, 0);
        indexCount_ = std::exchange(other.indexCount_, 0);
        indexType_ = other.indexType_;
    }
    return *this;
}

void GpuMesh::release() {
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vertexBuffer_ = indexBuffer_ = 0;
    indexCount_ = 0;
}

void GpuMesh::upload(const Mesh& mesh) {
    release();
    if (mesh.empty()) return;
    glGenVertexArrays(1, &vao_);
    // The index buffer binding is vertex array state, so the array is bound before makeIndexBuffer
    // binds one.
    glBindVertexArray(vao_);
    vertexBuffer_ = Gl::makeBuffer(GL_ARRAY_BUFFER, mesh.vertices.data(), mesh.vertices.size() * sizeof(Vertex),
                                   GL_STATIC_DRAW);
    indexBuffer_ = Gl::makeIndexBuffer(mesh.indices, mesh.vertices.size(), indexType_);
    indexCount_ = int(mesh.indices.size());
    bindInto();
    // Unbound so that a later index buffer binding elsewhere cannot alter this array.
    glBindVertexArray(0);
}

void GpuMesh::bindInto() const {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = GLsizei(sizeof(Vertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
}

void GpuMesh::draw() const { drawPart(0, indexCount_); }

void GpuMesh::drawPart(int first, int count) const {
    // A range reaching past the uploaded indices is dropped whole, not clipped.
    if (count <= 0 || first < 0 || first + count > indexCount_) return;
    const std::size_t bytes = indexType_ == GL_UNSIGNED_SHORT ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
    glBindVertexArray(vao_);
    // The last argument is a byte offset into the index buffer: first = 300 gives 600 with 16-bit
    // indices, 1200 with 32-bit ones.
    glDrawElements(GL_TRIANGLES, count, indexType_, reinterpret_cast<const void*>(std::size_t(first) * bytes));
    glBindVertexArray(0);
}

} // namespace tg
