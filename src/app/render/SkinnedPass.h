#pragma once
// The animals' bodies (AnimalBody) bent on the GPU: each body is uploaded once per kind and
// detail and drawn with one matrix per bone. The programs are the models pass's own (its
// light, shadow, haze and warmth), built with kVertexGlsl, which reads the bone attributes
// and gives the vertex's skin matrix.

#include "app/render/AnimalBody.h"
#include "app/render/Gl.h"
#include "app/render/Shader.h"

#include <array>
#include <span>

namespace tg {

class SkinnedPass {
public:
    /// Vertex GLSL: the bone indices (location 3) and weights (location 4), the bones'
    /// matrices (uBones) and skinMatrix(), this vertex's blend of them.
    static const char* const kVertexGlsl;

    SkinnedPass() = default;
    ~SkinnedPass();
    SkinnedPass(const SkinnedPass&) = delete;
    SkinnedPass& operator=(const SkinnedPass&) = delete;

    /// Builds and uploads every kind's body at every detail, so no frame pays for one when
    /// an animal first comes near or a new kind first comes into view.
    void prepare();
    /// Draws the body of `kind` at `detail` with `program` (in use, built with kVertexGlsl,
    /// its model transform already set), bent by `skin`. Returns the triangles drawn.
    int draw(const Shader& program, AnimalKind kind, AnimalBody::Detail detail, std::span<const Mat4> skin);

private:
    struct Uploaded {
        GLuint vao = 0, vertices = 0, indices = 0;
        int count = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
    };
    const Uploaded& body(AnimalKind kind, AnimalBody::Detail detail);

    std::array<std::array<Uploaded, AnimalBody::kDetails>, 5> bodies_{};
};

} // namespace tg
