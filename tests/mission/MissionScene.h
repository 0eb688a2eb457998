#pragma once
// The mission test scene driven headless at 60 frames a second: stored mission and
// weapon in, frames and seconds on, objects and components out by path.

#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "mission/SelfDamage.h"
#include "mission/TextTyper.h"
#include "mission/Timer.h"
#include "platform/ScreenFader.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/ui/Button.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tg::test {

inline constexpr float kFrame = 1.f / 60.f;

class MissionScene : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Gun::showCrosshair = true;
    }

    /// Stores mission and weapon as the menu would and opens the test scene.
    void start(int mission, int weapon = 1) {
        engine.settings().setInt("StartDeerlevel", mission);
        engine.settings().setInt("Sniper", weapon);
        ASSERT_TRUE(engine.loadSceneNow("mission_test"));
    }
    void pressKey(const std::string& key) { engine.input().pressed.insert(key); }
    /// Presses a button in the next frame, as a touch would.
    void pressButton(const std::string& path) { engine.input().press(path); }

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
