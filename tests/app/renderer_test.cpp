// The renderer on a real GL context, drawing scenes built in code and read back. Without a
// display (and without SDL's stand-in drivers) these are skipped.

#include "support/AllocationCount.h"
#include "AppScene.h"

#include "app/render/Renderer.h"
#include "app/render/Screenshot.h"
#include "app/window/HouseAds.h"
#include "app/window/Window.h"
#include "platform/Terrain.h"
#include "platform/kit/Gun.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/GroundLook.h"
#include "platform/render/Model.h"
#include "platform/render/QualityChoice.h"

#include <chrono>
#include <thread>

namespace tg::test {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

/// One hidden window for every test here, never closed (the GL driver leaves allocations
/// behind when it is unloaded).
Window* rendererWindow() {
    static Window* window = [] {
        auto* w = new Window;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.offscreenAllowed = true;
        Log::setEcho(false);
        w->open(o);
        Log::setEcho(true);
        return w;
    }();
    return window;
}

Renderer* sharedRenderer() {
    static Renderer* r = [] {
        auto* renderer = new Renderer;
        if (!renderer->init()) return static_cast<Renderer*>(nullptr);
        return renderer;
    }();
    return r;
}

class WindowRendererTest : public AppScene {
protected:
    Window& window = *rendererWindow();
    Renderer* renderer = nullptr;
    SceneObject* eyes = nullptr;
    std::vector<std::uint8_t> picture;

    void SetUp() override {
        AppScene::SetUp();
        if (!window.isOpen()) GTEST_SKIP() << "no display here: " << window.error();
        renderer = sharedRenderer();
        ASSERT_NE(renderer, nullptr);
        // Flat ground below a camera that looks along +Z.
        SceneObject* ground = engine.createObject("Ground");
        ground->setPosition({-200, 0, -200});
        Terrain* t = ground->add<Terrain>();
        t->resolution = 5;
        t->size = {400, 0.f, 400};
        t->generate();
        eyes = engine.createObject("Eyes");
        eyes->setPosition({0, 2, 0});
        eyes->add<Camera>()->fieldOfView = 60.f;
    }

    Model* box(const Vec3& at, const Vec4& color, const Vec3& size = Vec3(1)) {
        SceneObject* o = engine.createObject("Box");
        o->setPosition(at);
        Model* m = o->add<Model>();
        m->kind = "box";
        m->color = color;
        m->size = size;
        return m;
    }
    void draw() {
        frames(1);
        renderer->draw(engine, kWidth, kHeight, AdScreen{});
        picture = Screenshot::capture(kWidth, kHeight);
    }
    /// The pixel at (x, y), y counted from the top as in the file.
    Rgb at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 3;
        return {picture[i], picture[i + 1], picture[i + 2]};
    }
};

TEST_F(WindowRendererTest, SkyAboveGroundBelowAndModelsWhereTheyStand) {
    box({0, 2, 8}, {0.9f, 0.1f, 0.1f, 1});      // straight ahead
    box({4, 2, 8}, {0.1f, 0.1f, 0.9f, 1});      // to the right
    draw();
    const Rgb sky = at(kWidth / 2, 4), ground = at(kWidth / 2, kHeight - 4);
    EXPECT_GT(sky.b, sky.r + 40);
    EXPECT_GT(sky.b, 120);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_GT(ground.g, ground.r);
    const Rgb middle = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, middle.g + 60);
    // The engine's +X is the picture's right.
    const Rgb right = at(kWidth / 2 + 95, kHeight / 2), left = at(kWidth / 2 - 95, kHeight / 2);
    EXPECT_GT(right.b, right.r + 60) << right.r << "," << right.g << "," << right.b;
    EXPECT_LT(left.b, left.r + 60);
}

// A renderer started for the splash builds only the interface; the world it left for later
// must still be whole in the first frame that has a camera, and in one built between frames.
TEST_F(WindowRendererTest, AWorldLeftForLaterIsDrawnWhole) {
    box({0, 2, 8}, {0.9f, 0.1f, 0.1f, 1});
    RenderOptions later;
    later.worldAtStart = false;
    for (bool warmed : {false, true}) {
        SCOPED_TRACE(warmed ? "built between frames" : "built by the first world frame");
        Renderer fresh;
        ASSERT_TRUE(fresh.init(later));
        EXPECT_FALSE(fresh.worldReady());
        if (warmed) {
            for (int i = 0; i < 16 && !fresh.worldReady(); ++i) ASSERT_TRUE(fresh.warmUp());
            EXPECT_TRUE(fresh.worldReady());
        }
        frames(1);
        fresh.draw(engine, kWidth, kHeight, AdScreen{});
        picture = Screenshot::capture(kWidth, kHeight);
        EXPECT_TRUE(fresh.worldReady());
        const Rgb sky = at(kWidth / 2, 4), ground = at(kWidth / 2, kHeight - 4), middle = at(kWidth / 2, kHeight / 2);
        EXPECT_GT(sky.b, sky.r + 40);
        EXPECT_GT(ground.g, ground.b);
        EXPECT_GT(middle.r, middle.g + 60) << "the box ahead";
    }
}

// Far away a tree is its picture, taken once and read back: upright, a fir wide at its foot
// and narrow at its tip.
TEST_F(WindowRendererTest, AFarTreeIsItsPictureTheRightWayUp) {
    Model* tree = box({0, 0, 260}, Vec4(0.3f, 0.45f, 0.2f, 1), {40, 90, 40});
    tree->kind = "tree";
    // The tree's pictures are painted on a worker: draw until they are there.
    for (int i = 0; i < 200 && renderer->stats().impostorsDrawn == 0; ++i) {
        draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(renderer->stats().impostorsDrawn, 0);
    const Mat4 vp = renderer->lastView().projection * renderer->lastView().view;
    const Vec4 r = vp * Vec4(0, 0, 260, 1);
    const int root = int((0.5f - 0.5f * r.y / r.w) * float(kHeight));  // from the top
    // The tree's pixels in a band of rows: those unlike the sky at the row's left end.
    auto treeIn = [&](int fromRow, int toRow) {
        int n = 0;
        for (int y = std::max(fromRow, 0); y < toRow; ++y) {
            const Rgb sky = at(4, y);
            for (int x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) {
                const Rgb p = at(x, y);
                n += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 30 ? 1 : 0;
            }
        }
        return n;
    };
    const int foot = treeIn(root - 20, root - 5), tip = treeIn(root - 60, root - 45);
    EXPECT_GT(tip, 0) << "its tip";
    EXPECT_GT(foot, tip * 3 / 2) << "wide at the foot: " << foot << " pixels there, " << tip << " at the tip";
}

TEST_F(WindowRendererTest, MeshesAreBuiltOnceAndNotEveryFrame) {
    for (int i = 0; i < 30; ++i) box({float(i % 6) - 3, 1, 10 + float(i / 6)}, {0.5f, 0.4f, 0.3f, 1});
    draw();
    draw();
    EXPECT_EQ(renderer->stats().meshBuilds, 0u);  // ground and boxes were made on an earlier frame
    EXPECT_GT(renderer->stats().modelsDrawn, 20);
    box({0, 1, 5}, {0.1f, 0.9f, 0.1f, 1});
    draw();
    EXPECT_EQ(renderer->stats().meshBuilds, 1u);  // only the new colour
}

TEST_F(WindowRendererTest, InfraredDarkensTheWorldAndMarkersGlow) {
    Model* marker = box({0, 2, 6}, {0.9f, 0.2f, 0.1f, 1}, Vec3(0.6f));
    marker->marker = true;
    marker->setEnabled(true);
    draw();
    const Rgb groundBefore = at(20, kHeight - 20), markerBefore = at(kWidth / 2, kHeight / 2);
    ColorCurves* curves = eyes->add<ColorCurves>();
    curves->red = {0, 0.04f, 0.16f, 0.62f, 1};
    curves->green = {0, 0.06f, 0.2f, 0.5f, 0.96f};
    curves->blue = {0.12f, 0.3f, 0.36f, 0.3f, 0.55f};
    curves->saturation = 0.55f;
    draw();
    const Rgb groundAfter = at(20, kHeight - 20), markerAfter = at(kWidth / 2, kHeight / 2);
    EXPECT_LT(groundAfter.sum(), groundBefore.sum());
    EXPECT_GT(groundAfter.b, groundAfter.r);
    EXPECT_GT(markerAfter.r, 200);
    EXPECT_GE(markerAfter.g + markerAfter.r, markerBefore.g + markerBefore.r);
}

TEST_F(WindowRendererTest, AMarkerShowsThroughTheBodyAroundItButNotThroughAWall) {
    box({0, 2, 8}, {0.2f, 0.5f, 0.2f, 1}, {0.8f, 0.8f, 0.8f});  // the body: the marker is inside it
    Model* marker = box({0, 2, 8}, {1.f, 0.1f, 0.1f, 1}, Vec3(0.3f));
    marker->marker = true;
    marker->setEnabled(true);
    draw();
    const Rgb shown = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(shown.r, 200);
    EXPECT_LT(shown.g, 100);
    // A wall well in front of the animal hides it.
    box({0, 2, 5}, {0.3f, 0.3f, 0.8f, 1}, {3.f, 3.f, 0.2f});
    draw();
    const Rgb hidden = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(hidden.b, hidden.r + 40);
}

TEST_F(WindowRendererTest, TheScopeBlacksOutAllButTheLens) {
    Gun* gun = eyes->add<Gun>();
    gun->zoomSteps = {30, 10};
    gun->selectZoom(1);
    draw();
    EXPECT_EQ(at(2, 2).sum(), 0);
    EXPECT_EQ(at(kWidth - 3, kHeight - 3).sum(), 0);
    EXPECT_GT(at(kWidth / 2 + 20, kHeight / 2 - 30).sum(), 150);  // the sky through the lens
    gun->zooming = false;
    Gun::showCrosshair = true;
    draw();
    EXPECT_GT(at(2, 2).sum(), 150);
    // The crosshair: light marks beside the middle.
    const Rgb mark = at(kWidth / 2 + 12, kHeight / 2);
    EXPECT_GT(mark.sum(), 600);
}

TEST_F(WindowRendererTest, CanvasWidgetsDrawWhereTheirRectanglesAre) {
    SceneObject* hud = canvas("Hud");
    Image* bar = image(hud, "Bar", {0, -250}, {400, 100});  // near the bottom, in 1280 x 720 units
    bar->color = {1, 0, 0, 1};
    Image* half = image(hud, "Half", {0, 250}, {400, 100});
    half->color = {0, 1, 0, 1};
    half->setFillAmount(0.5f);
    draw();
    // The window is a quarter of the reference size: everything scales by 0.25.
    const Rgb barMiddle = at(kWidth / 2, kHeight / 2 + 62);
    EXPECT_GT(barMiddle.r, 240);
    EXPECT_LT(barMiddle.g, 20);
    const Rgb filled = at(kWidth / 2 - 25, kHeight / 2 - 62), empty = at(kWidth / 2 + 25, kHeight / 2 - 62);
    EXPECT_GT(filled.g, 240);
    EXPECT_LT(empty.g, 200);  // the sky shows where the bar is not filled
}

TEST_F(WindowRendererTest, AWallCastsItsShadowOnTheGroundNearTheEye) {
    // No grass here, so the ground itself is seen.
    engine.findByName("Ground")->add<GroundLook>()->vegetation = 0.f;
    box({0, 1.5f, 10}, {0.6f, 0.6f, 0.6f, 1}, {4, 3, 0.3f});
    for (int i = 0; i < 3; ++i) draw();
    // The default sun stands high to the +x, +z side: the wall's shadow falls toward the eye
    // and to the left. Ground nine metres ahead, a metre left of the middle is in it; three
    // metres right of the middle is lit.
    const Rgb shade = at(137, 166), lit = at(229, 166);
    EXPECT_LT(shade.sum() * 10, lit.sum() * 7) << shade.sum() << " vs " << lit.sum();
    EXPECT_EQ(renderer->quality().level, Quality::Medium);
}

// With nothing near enough to cast into the shadow map, none is drawn; the frame a caster
// comes near, its shadow is there.
TEST_F(WindowRendererTest, AShadowFallsInTheFirstFrameItsCasterComesNear) {
    engine.findByName("Ground")->add<GroundLook>()->vegetation = 0.f;
    Model* wall = box({0, 1.5f, 300}, {0.6f, 0.6f, 0.6f, 1}, {4, 3, 0.3f});  // far beyond the map's reach
    for (int i = 0; i < 4; ++i) draw();
    const Rgb open = at(137, 166), lit = at(229, 166);
    EXPECT_GT(open.sum() * 10, lit.sum() * 8) << open.sum() << " vs " << lit.sum();  // no shadow there yet
    wall->object().setPosition({0, 1.5f, 10});
    draw();
    const Rgb shade = at(137, 166);
    EXPECT_LT(shade.sum() * 10, lit.sum() * 7) << shade.sum() << " vs " << lit.sum();
    // And it goes when the caster does.
    wall->object().setPosition({0, 1.5f, 300});
    draw();
    EXPECT_GT(at(137, 166).sum() * 10, lit.sum() * 8);
}

TEST_F(WindowRendererTest, AStoredQualityOutOfRangeDrawsAtMediumWithOneLine) {
    engine.settings().setInt(QualityChoice::kKey, 9);
    Log::clear();
    draw();
    draw();
    EXPECT_EQ(renderer->quality().level, Quality::Medium);
    int lines = 0;
    for (const std::string& l : Log::lines()) lines += l.find("not a picture quality") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    engine.settings().setInt(QualityChoice::kKey, 0);
    draw();
    EXPECT_EQ(renderer->quality().level, Quality::Low);
    EXPECT_EQ(renderer->quality().shadowMapSize, 0);
    engine.settings().setInt(QualityChoice::kKey, 1);
    draw();
}

TEST_F(WindowRendererTest, TwoHundredAnimalsOnTheMoveAreDrawnWithoutAllocating) {
    if (!allocationsCounted()) GTEST_SKIP() << "the sanitizers count allocations their own way";
    ASSERT_TRUE(engine.loadSceneNow("bench_stress"));
    SceneObject* player = engine.findByName("Eyes");
    ASSERT_NE(player, nullptr);
    player->get<Camera>()->setEnabled(true);  // the benchmark's crowd, seen through the player's eyes
    const auto drawFrame = [&] {
        frames(1);
        const unsigned long long before = allocationsMade();
        renderer->draw(engine, kWidth, kHeight, AdScreen{});
        return allocationsMade() - before;
    };
    // Long enough for every list the picture keeps to have grown to the most it holds.
    for (int i = 0; i < 90; ++i) drawFrame();
    unsigned long long made = 0;
    int drawn = 0;
    for (int i = 0; i < 90; ++i) {
        made += drawFrame();
        drawn = std::max(drawn, renderer->stats().modelsDrawn);
    }
    EXPECT_EQ(made, 0u) << "allocations in 90 frames drawn";
    EXPECT_GT(drawn, 40) << "animals in view, their bodies bent by their clips";
}

} // namespace
} // namespace tg::test
