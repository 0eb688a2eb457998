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
    /// Binds this mesh's buffers and attributes 0 to 3 into the vertex array that is bound now
    /// (an instanced draw's own array, which adds its per-instance attributes).
    void bindInto() const;
    bool empty() const { return indexCount_ == 0; }
    int indexCount() const { return indexCount_; }

private:
    void release();
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    int indexCount_ = 0;
};

} // namespace tg
