#pragma once
// The mission test scene driven headless at 60 frames a second: stored mission and
// weapon in, frames and seconds on, objects and components out by path.

#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "mission/SelfDamage.h"
#include "mission/TextTyper.h"
#include "mission/Timer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScreenFader.h"
#include "platform/Scene.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tg::test {

inline constexpr float kFrame = 1.f / 60.f;

class MissionScene : public ::testing::Test {
protected:
    Engine engine{EngineConfig{TG_TEST_SCENES_DIR, {}, 1}};

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Gun::showCrosshair = true;
    }
    void TearDown() override { Log::setEcho(true); }

    /// Stores mission and weapon as the menu would and opens the test scene.
    void start(int mission, int weapon = 1) {
        engine.settings().setInt("StartDeerlevel", mission);
        engine.settings().setInt("Sniper", weapon);
        ASSERT_TRUE(engine.loadSceneNow("mission_test"));
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(kFrame);
    }
    /// Runs whole frames covering `s` seconds of real time.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.f))); }
    void pressKey(const std::string& key) { engine.input().pressed.insert(key); }
    /// Presses a button in the next frame, as a touch would.
    void pressButton(const std::string& path) { engine.input().press(path); }

    SceneObject* obj(const std::string& path) const {
        SceneObject* o = engine.scene() ? engine.scene()->findPath(path) : nullptr;
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool shown(const std::string& path) const {
        SceneObject* o = obj(path);
        return o && o->activeSelf();
    }
    template <class T>
    T* at(const std::string& path) const {
        SceneObject* o = obj(path);
        T* c = o ? o->get<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return c;
    }

    LevelManager* level() const { return at<LevelManager>("/Level"); }
    TextTyper* typer() const { return at<TextTyper>("/Level"); }
    GameManagerScript* manager() const { return at<GameManagerScript>("/GUI_Manager"); }
    ScreenFader* fader() const { return at<ScreenFader>("/Fader/FaderImage"); }
    float timeScale() { return engine.time().timeScale; }
    int coins() { return engine.settings().getInt("Coins", 0); }
    BannerAds& banner() { return engine.service<BannerAds>(); }
    VideoAds& video() { return engine.service<VideoAds>(); }

    /// Presses the briefing's button as soon as the text has typed out.
    void dismissBriefing() {
        for (int i = 0; i < 2000 && !shown("/Briefing/Instructions/PlayButton"); ++i) frames(1);
        ASSERT_TRUE(shown("/Briefing/Instructions/PlayButton"));
        typer()->DeActive();
    }
    /// Waits until the fade-in at scene start has cleared the screen.
    void waitForClearScreen() {
        for (int i = 0; i < 600 && fader()->alpha() > 0.f; ++i) frames(1);
        ASSERT_EQ(fader()->alpha(), 0.f);
    }
};

} // namespace tg::test
