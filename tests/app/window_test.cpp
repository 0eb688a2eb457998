// The window and the drawing pieces on a real GL context. Under a display (Xvfb in CI) they
// draw a small scene and read it back; without one, only the refusal is checked.

#include "app/render/FrameUniforms.h"
#include "app/render/GroundPass.h"
#include "app/render/ModelPass.h"
#include "app/render/PostPass.h"
#include "app/render/RenderTarget.h"
#include "app/render/Screenshot.h"
#include "app/render/Shader.h"
#include "app/render/SkyPass.h"
#include "app/render/Texture.h"
#include "app/render/UiBatch.h"
#include "platform/render/ColorCurves.h"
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

    /// Sky above, a green plain below, a warm box in the middle, drawn by the renderer's own
    /// passes (sky, models, present) and put on the screen through the colour curves.
    std::vector<std::uint8_t> drawScene(bool infrared) {
        SkyPass sky;
        ModelPass models;
        PostPass post;
        GroundPass noGround;
        EXPECT_TRUE(sky.init());
        EXPECT_TRUE(models.init(0));
        EXPECT_TRUE(post.init());
        WorldView view;
        view.hasCamera = true;
        view.eye = Vec3(0, 2, 0);
        view.view = glm::lookAt(view.eye, Vec3(0, 2, 10), Vec3(0, 1, 0));
        view.projection = glm::perspective(glm::radians(60.f), float(kWidth) / kHeight, 0.1f, 2000.f);
        const auto add = [&](const Vec3& at, const Vec3& size, const Vec4& color, float heat) {
            ModelDraw d;
            d.recipe = {"box", 0, Vec3(1), color};
            d.key = meshKey(d.recipe);
            d.world = glm::scale(glm::translate(Mat4(1.f), at), size);
            d.heat = heat;
            view.models.push_back(d);
        };
        add({0, -0.5f, 0}, {1000, 1, 1000}, {0.3f, 0.55f, 0.2f, 1}, 0.f);
        add({0, 2, 6}, Vec3(1), {0.4f, 0.3f, 0.2f, 1}, 1.f);
        const QualityProfile quality = QualityProfile::of(Quality::Low);
        RenderStats stats;
        const Mat4 vp = view.projection * view.view;
        FrameContext f{view, quality, Frustum::of(vp), vp, kHeight * 0.5f / std::tan(glm::radians(30.f)), stats};
        FrameUniforms uniforms;
        FrameUniforms::Block block;
        block.viewProjection = vp;
        block.eye = Vec4(view.eye, 0.f);
        FrameUniforms::setLighting(block, view.light);
        uniforms.upload(block);
        // A thermal palette as the scenes give one: cold to dark blue, hot to orange-white.
        ColorCurves curves;
        curves.red = {0, 0.125f, 0.354f, 0.65f, 1};
        curves.green = {0, 0.0125f, 0.1f, 0.3375f, 0.8f};
        curves.blue = {0.35f, 0.381f, 0.375f, 0.331f, 0.25f};
        RenderTarget target;
        EXPECT_TRUE(target.resize(kWidth, kHeight));
        target.bind();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        models.draw(f, noGround);
        sky.draw(f);
        glDisable(GL_CULL_FACE);
        post.draw(target.colorTexture(), kWidth, kHeight, kWidth, kHeight, infrared ? &curves : nullptr, false);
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
