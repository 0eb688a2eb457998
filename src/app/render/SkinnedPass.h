#pragma once
// Draws the animals' bodies (AnimalBody) bent on the GPU: each body is uploaded once per kind
// and detail, and drawn with one matrix per bone, the world's lighting and the body's warmth
// (its vertices' alpha times the draw's heat) for the thermal view.

#include "app/render/AnimalBody.h"
#include "app/render/Gl.h"
#include "app/render/Shader.h"

#include <array>
#include <span>

namespace tg {

class SkinnedPass {
public:
    SkinnedPass() = default;
    ~SkinnedPass();
    SkinnedPass(const SkinnedPass&) = delete;
    SkinnedPass& operator=(const SkinnedPass&) = delete;

    /// Builds the program with `fragmentBody` (the world's lit fragment shader, which reads
    /// vWorld, vNormal and vColor); false (logged) when it does not build.
    bool init(const std::string& fragmentBody);
    /// The program, for the frame's light and view to be set on it before drawing.
    const Shader& shader() const { return program_; }
    /// Draws the body of `kind` at `detail` in `world` (the model's pose), bent by `skin`.
    void draw(AnimalKind kind, AnimalBody::Detail detail, const Mat4& world, std::span<const Mat4> skin,
              const Vec4& tint, float heat, float emission);
    /// Triangles drawn since the last reset.
    long triangles = 0;

private:
    struct Uploaded {
        GLuint vao = 0, vertices = 0, indices = 0;
        int count = 0;
    };
    const Uploaded& body(AnimalKind kind, AnimalBody::Detail detail);

    Shader program_;
    std::array<std::array<Uploaded, AnimalBody::kDetails>, 5> bodies_{};
    GLint bones_ = -1;
};

} // namespace tg
