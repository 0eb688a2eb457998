// The window and the drawing pieces on a real GL context. Under a display (Xvfb in CI) they
// draw a small scene and read it back; without one, only the refusal is checked.

#include "app/render/CurveTable.h"
#include "app/render/GpuMesh.h"
#include "app/render/RenderTarget.h"
#include "app/render/Screenshot.h"
#include "app/render/Shader.h"
#include "app/render/Shaders.h"
#include "app/render/Texture.h"
#include "app/render/UiBatch.h"
#include "app/window/Window.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The software GL driver and the desktop bus library SDL opens keep a few allocations they
// never free; in sanitizer builds they would fail every drawing test. Only stacks through
// those libraries themselves are let off.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\nleak:libgallium\nleak:libdbus-1.so\n"; }

namespace tg {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const std::vector<std::uint8_t>& rgb, int x, int y) {
    const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

/// One window for every test of the process, never closed: the GL driver does not free all
/// it allocates when it is unloaded, which would read as leaks in sanitizer builds.
Window* sharedWindow() {
    static Window* window = [] {
        auto* w = new Window;
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.offscreenAllowed = true;  // draws even where there is no display at all
        Log::setEcho(false);
        w->open(options);
        Log::setEcho(true);
        return w;
    }();
    return window;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!window.isOpen()) GTEST_SKIP() << "no display here: " << window.error();
        ASSERT_EQ(window.drawableWidth(), kWidth);
        ASSERT_EQ(window.drawableHeight(), kHeight);
    }

    /// Sky above, a green plain below, a warm box in the middle; through the curves pass.
    std::vector<std::uint8_t> drawScene(bool infrared) {
        Shader world, sky, post;
        EXPECT_TRUE(world.build("world", shaders::kWorldVertex, shaders::kWorldFragment));
        EXPECT_TRUE(sky.build("sky", shaders::kFullscreenVertex, shaders::kSkyFragment));
        EXPECT_TRUE(post.build("post", shaders::kFullscreenVertex, shaders::kPostFragment));
        GLuint empty = 0;
        glGenVertexArrays(1, &empty);
        GpuMesh ground(Mesh::heightfield({-500, -500}, 10, 10, 100.f, [](float, float) { return 0.f; }));
        GpuMesh box(Mesh::box(Vec3(1), {0.4f, 0.3f, 0.2f, 1}));
        Texture curves;
        // A thermal palette as the scenes give one: cold to dark blue, hot to orange-white.
        auto palette = [](int c, float x) {
            return c == 0 ? std::pow(x, 1.5f) : c == 1 ? 0.8f * x * x * x : 0.35f + 0.2f * x - 0.3f * x * x;
        };
        curves.upload(256, 1, Texture::Format::Rgba,
                      (infrared ? CurveTable::bake(palette) : CurveTable::identity()).data());
        RenderTarget target;
        EXPECT_TRUE(target.resize(kWidth, kHeight));

        const Vec3 eye(0, 2, 0), sun = glm::normalize(Vec3(0.3f, 0.8f, 0.4f));
        const Mat4 vp = glm::perspective(glm::radians(60.f), float(kWidth) / kHeight, 0.1f, 2000.f) *
                        glm::lookAt(eye, Vec3(0, 2, 10), Vec3(0, 1, 0));
        target.bind();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        sky.use();
        sky.set("uInverseViewProjection", glm::inverse(vp));
        sky.set("uZenithColor", Vec3(0.2f, 0.4f, 0.8f));
        sky.set("uHorizonColor", Vec3(0.7f, 0.8f, 0.9f));
        sky.set("uSunDirection", sun);
        sky.set("uSunColor", Vec3(1));
        glBindVertexArray(empty);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        world.use();
        world.set("uViewProjection", vp);
        world.set("uTint", Vec4(1));
        world.set("uSunDirection", sun);
        world.set("uSunColor", Vec3(0.9f));
        world.set("uSkyAmbient", Vec3(0.4f));
        world.set("uGroundAmbient", Vec3(0.2f));
        world.set("uCameraPosition", eye);
        world.set("uFogColor", Vec3(0.7f, 0.8f, 0.9f));
        world.set("uFogDensity", 0.002f);
        world.set("uEmission", 0.f);
        auto draw = [&](const GpuMesh& m, const Mat4& model, float heat) {
            world.set("uModel", model);
            world.set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
            world.set("uHeat", heat);
            m.draw();
        };
        draw(ground, Mat4(1.f), 0.f);
        draw(box, glm::translate(Mat4(1.f), Vec3(0, 2, 6)), 1.f);
        RenderTarget::bindScreen(kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        post.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target.colorTexture());
        post.set("uScene", 0);
        curves.bind(1);
        post.set("uCurves", 1);
        post.set("uAmount", infrared ? 1.f : 0.f);
        post.set("uSaturation", 1.f);
        glBindVertexArray(empty);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDeleteVertexArrays(1, &empty);
        EXPECT_TRUE(Gl::check("test scene"));
        return Screenshot::capture(kWidth, kHeight);
    }

    Window& window = *sharedWindow();
};

/// Opens a window with SDL_VIDEODRIVER set to `driver` for the call.
bool openWithDriver(Window& w, const char* driver, const WindowOptions& options) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", driver, 1);
    const bool opened = w.open(options);
    if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    return opened;
}

TEST(Window, RefusesWithAReasonWhenThereIsNoDisplay) {
    // The driver is chosen when video starts; once started in this process it stays chosen.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    // No such driver, and SDL's stand-ins that draw with no display: both are "no display".
    for (const char* driver : {"no-such-display", "offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        Window w;
        EXPECT_FALSE(openWithDriver(w, driver, {}));
        EXPECT_EQ(w.failure(), Window::Failure::NoDisplay);
        EXPECT_NE(w.error().find("--headless"), std::string::npos) << w.error();
        EXPECT_FALSE(w.isOpen());
    }
}

TEST_F(WindowTest, GivesOpenGl33Core) {
    int major = 0, minor = 0;
    ASSERT_TRUE(Gl::parseVersion(window.glVersion().c_str(), major, minor));
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_FALSE(window.glRenderer().empty());
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(WindowTest, BadShaderIsRefusedWithTheCompilersWords) {
    Log::setEcho(false);
    std::string error;
    const GLuint program = Gl::buildProgram("broken", "void main() { gl_Position = vec4(0.0); }",
                                            "out vec4 c; void main() { c = undefinedThing; }", &error);
    Log::setEcho(true);
    EXPECT_EQ(program, 0u);
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
    EXPECT_NE(error.find("fragment"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
}

TEST_F(WindowTest, DrawsSkyAboveGroundBelow) {
    const auto rgb = drawScene(false);
    const Rgb top = pixelAt(rgb, kWidth / 2, 5), bottom = pixelAt(rgb, kWidth / 2, kHeight - 5);
    EXPECT_GT(top.b, top.r);       // blue sky
    EXPECT_GT(top.b, 120);
    EXPECT_GT(bottom.g, bottom.r);  // green ground
    EXPECT_GT(bottom.g, bottom.b);
}

TEST_F(WindowTest, InfraredDarkensTheWorldAndLightsWarmBodies) {
    const auto normal = drawScene(false), infrared = drawScene(true);
    const Rgb ground = pixelAt(normal, 10, kHeight - 10), coldGround = pixelAt(infrared, 10, kHeight - 10);
    EXPECT_LT(coldGround.r + coldGround.g + coldGround.b, ground.r + ground.g + ground.b);
    EXPECT_GT(coldGround.b, coldGround.r);
    const Rgb box = pixelAt(normal, kWidth / 2, kHeight / 2), warmBox = pixelAt(infrared, kWidth / 2, kHeight / 2);
    EXPECT_GT(warmBox.r, 200);  // glowing
    EXPECT_GT(warmBox.r, warmBox.b + 80);
    EXPECT_GT(warmBox.r + warmBox.g, box.r + box.g);
}

TEST_F(WindowTest, TextAndRectanglesDrawWhereAsked) {
    UiBatch ui;
    ASSERT_TRUE(ui.init());
    FontAtlas font(FontAtlas::kDefaultFont, 32.f);
    Texture glyphs;
    glyphs.upload(font.width(), font.height(), Texture::Format::Coverage, font.pixels().data());
    RenderTarget::bindScreen(kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.begin(kWidth, kHeight);
    ui.rect({0, 0, 100, 50}, {1, 0, 0, 1});          // bottom left, red
    ui.rect({200, 190, 120, 50}, {0, 0, 1, 0.5f});    // top right, half blue
    ui.text(font, glyphs, "MMMM", {20, 120}, 40.f, {0, 1, 0, 1});
    ui.end();
    ASSERT_TRUE(Gl::check("ui"));
    const auto rgb = Screenshot::capture(kWidth, kHeight);
    const Rgb red = pixelAt(rgb, 50, kHeight - 25), blue = pixelAt(rgb, 260, 25), empty = pixelAt(rgb, 160, 200);
    EXPECT_GT(red.r, 250);
    EXPECT_LT(red.g, 5);
    EXPECT_NEAR(blue.b, 128, 3);
    EXPECT_EQ(empty.r + empty.g + empty.b, 0);
    int green = 0;
    for (int y = kHeight - 160; y < kHeight - 120; ++y)
        for (int x = 20; x < 20 + int(font.measure("MMMM", 40.f)); ++x) green += pixelAt(rgb, x, y).g > 128 ? 1 : 0;
    EXPECT_GT(green, 200);  // the letters are there, on the baseline's upper side
}

TEST_F(WindowTest, ScreenshotIsAPngOfTheWindow) {
    drawScene(false);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tallgrass_window_test.png";
    ASSERT_TRUE(Screenshot::save(path.string(), kWidth, kHeight));
    std::ifstream in(path, std::ios::binary);
    char header[24] = {};
    in.read(header, sizeof(header));
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // The size is in the IHDR chunk, big-endian.
    auto be32 = [&](int at) {
        return (std::uint32_t(std::uint8_t(header[at])) << 24) | (std::uint32_t(std::uint8_t(header[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(header[at + 2])) << 8) | std::uint32_t(std::uint8_t(header[at + 3]));
    };
    EXPECT_EQ(be32(16), std::uint32_t(kWidth));
    EXPECT_EQ(be32(20), std::uint32_t(kHeight));
    in.close();
    std::filesystem::remove(path);
}

} // namespace
} // namespace tg
