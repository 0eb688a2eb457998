/*
 * Uploads one mesh and a buffer of per-copy rows, tied together by a vertex array, and draws them
 * instanced. setMesh must come first: it creates the buffer that setInstances fills, and it
 * discards earlier rows. draw then reads only the row count last set.
 */
#include "app/render/InstancedMesh.h"

#include <cstddef>
#include <utility>

namespace tg {

InstancedMesh::~InstancedMesh() { release(); }

// Zeroing the source's names keeps its destructor from deleting the objects taken here.
InstancedMesh::InstancedMesh(InstancedMesh&& o) noexcept
    : mesh_(std::move(o.mesh_)), vao_(std::exchange(o.vao_, 0)), buffer_(std::exchange(o.buffer_, 0)),
      rows_(std::exchange(o.rows_, 0)), capacity_(std::exchange(o.capacity_, 0)) {}

InstancedMesh& InstancedMesh::operator=(InstancedMesh&& o) noexcept {
    if (this != &o) {
        release();
        mesh_ = std::move(o.mesh_);
        vao_ = std::exchange(o.vao_, 0);
        buffer_ = std::exchange(o.buffer_, 0);
        rows_ = std::exchange(o.rows_, 0);
        capacity_ = std::exchange(o.capacity_, 0);
    }
    return *this;
}

void InstancedMesh::release() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = buffer_ = 0;
    rows_ = capacity_ = 0;
}

void InstancedMesh::setMesh(const Mesh& mesh) {
    release();
    mesh_.upload(mesh);
    if (mesh_.empty()) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    mesh_.bindInto();
    // Bound after the mesh's own setup, because each attribute pointer below records the buffer
    // bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = GLsizei(sizeof(Instance));
    const std::size_t offsets[] = {offsetof(Instance, place), offsetof(Instance, shape), offsetof(Instance, extra)};
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[i]));
        // Divisor 1 advances the row once per copy instead of once per vertex.
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
}

void InstancedMesh::setInstances(std::span<const Instance> rows) {
    if (!buffer_) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const int n = int(rows.size());
    if (n > capacity_) {
        // Growing by half spares reallocation on small increases: from 100, a request for 101
        // makes room for 166. Old contents are dropped, but all rows are rewritten below.
        capacity_ = std::max(n, capacity_ * 3 / 2 + 16);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::size_t(capacity_) * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
    }
    if (n > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(rows.size_bytes()), rows.data());
    rows_ = n;
}

long InstancedMesh::draw(int count) const {
    // With 200 rows, -1 draws 200, 50 draws 50 and 500 is cut to 200.
    const int n = count < 0 ? rows_ : std::min(count, rows_);
    if (!vao_ || n <= 0) return 0;
    glBindVertexArray(vao_);
    glDrawElementsInstanced(GL_TRIANGLES, mesh_.indexCount(), mesh_.indexType(), nullptr, n);
    glBindVertexArray(0);
    return long(mesh_.indexCount() / 3) * n;
}

} // namespace tg
