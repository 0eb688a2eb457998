#pragma once
// A mesh uploaded to the GPU: one vertex array with position (0), normal (1), colour (2) and
// texture coordinate (3). Made and destroyed while the GL context is current.

#include "app/render/Gl.h"
#include "app/render/Mesh.h"

namespace tg {

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const Mesh& mesh) { upload(mesh); }
    ~GpuMesh();
    GpuMesh(GpuMesh&& other) noexcept;
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    /// Replaces what was uploaded before with `mesh`.
    void upload(const Mesh& mesh);
    /// Draws every triangle with the program in use.
    void draw() const;
    /// Draws the `count` indices from index `first` on: one part of a mesh made of several
    /// (a ground piece's levels of detail).
    void drawPart(int first, int count) const;
    /// Binds this mesh's buffers and attributes 0 to 3 into the vertex array that is bound now
    /// (an instanced draw's own array, which adds its per-instance attributes).
    void bindInto() const;
    bool empty() const { return indexCount_ == 0; }
    int indexCount() const { return indexCount_; }
    /// How the indices are stored: 16 bits each when the vertices allow (most meshes), else 32.
    GLenum indexType() const { return indexType_; }

private:
    void release();
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    int indexCount_ = 0;
    GLenum indexType_ = GL_UNSIGNED_INT;
};

} // namespace tg
