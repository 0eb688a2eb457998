#pragma once
// Draws the interface: rectangles (plain or with a picture), soft shapes and text, in screen
// pixels with the origin at the bottom left, in the order given. Consecutive quads with the
// same picture go to the GPU together. Plain ones are drawn by a program that reads no
// picture at all: a software rasteriser pays for a texture fetch on every pixel.

#include "app/render/FontAtlas.h"
#include "app/render/ShadeMesh.h"
#include "app/render/Shader.h"
#include "app/render/Texture.h"

#include <string_view>
#include <vector>

namespace tg {

class UiBatch {
public:
    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    /// Builds the program and buffers; false (logged) when the shader fails.
    bool init();
    /// Starts a frame on a screen of `width` x `height` pixels (blending on, depth off).
    void begin(int width, int height);
    /// A rectangle (x, y, width, height), tinted; with a picture, `uv` picks its part
    /// (u0, v0 at the bottom left, u1, v1 at the top right).
    void rect(const Vec4& rect, const Vec4& color, const Texture* picture = nullptr, const Vec4& uv = {0, 1, 1, 0});
    /// A plain triangle, tinted (any winding).
    void triangle(Vec2 a, Vec2 b, Vec2 c, const Vec4& color);
    /// Plain triangles whose corners carry their own colours.
    void shade(const ShadeMesh& mesh);
    /// Text with the pen on its baseline at `pen`; `fontPicture` holds `font`'s atlas.
    void text(const FontAtlas& font, const Texture& fontPicture, std::string_view text, Vec2 pen, float size,
              const Vec4& color);
    /// Sends what is left to the GPU.
    void end();

private:
    struct UiVertex {
        Vec2 position;
        Vec2 uv;
        Vec4 color;
    };
    void use(const Texture* picture, bool coverage);
    void quad(Vec2 min, Vec2 max, Vec2 uvBottomLeft, Vec2 uvTopRight, const Vec4& color);
    void flush();

    Shader shader_, plain_;
    GLuint vao_ = 0, buffer_ = 0;
    std::vector<UiVertex> vertices_;
    const Texture* picture_ = nullptr;  // none: plain
    bool coverage_ = false;
    Vec2 screen_{1, 1};
};

} // namespace tg
