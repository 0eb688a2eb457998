#pragma once
// The menu test scene driven headless at 60 frames a second: stored settings in, presses
// and frames on, panels, texts and stored settings out.

#include "menus/MenuManager.h"
#include "platform/Log.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tg::test {

inline constexpr float kMenuFrame = 1.f / 60.f;

class MenuScene : public SceneFixture {
protected:
    Settings& store() { return engine.settings(); }
    void open(const std::string& scene = "menu_test") {
        ASSERT_TRUE(engine.loadSceneNow(scene));
        frames(1);
    }
    std::string text(const std::string& path) const {
        Text* t = at<Text>(path);
        return t ? t->text : std::string("<none>");
    }
    MenuManager& menu() const { return *at<MenuManager>("/Menu"); }

    /// Presses a button as the player would: it must be pressable, and it acts in the next frame.
    void press(const std::string& path) {
        Button* b = at<Button>(path);
        ASSERT_TRUE(b && b->pressable()) << path << " cannot be pressed";
        engine.input().press(uniquePath(b->object()));
        frames(1);
    }
    bool pressable(const std::string& path) const {
        Button* b = at<Button>(path);
        return b && b->pressable();
    }
    int countLog(const std::string& line) const {
        const auto& l = Log::lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }
    /// The shop with weapon entry `weapon` on display, browsed to by its Next buttons.
    void browseTo(int weapon) {
        press("/Canvas/MainMenu/Play");
        for (int k = 1; k < weapon; ++k) press("/Canvas/Weapons/" + std::to_string(k) + "/Next");
    }
};

} // namespace tg::test
