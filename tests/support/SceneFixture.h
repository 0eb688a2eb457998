#pragma once
// A scene driven headless at a fixed frame time and seed, as every scene test drives one: the
// engine on a scenes folder, the log kept off the terminal and cleared, frames and seconds on,
// objects and their components found by path. A failed lookup fails the test and gives null.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tg::test {

class SceneFixture : public ::testing::Test {
protected:
    explicit SceneFixture(const std::filesystem::path& scenes = TG_TEST_SCENES_DIR, std::uint64_t seed = 1,
                          float framesPerSecond = 60.f)
        : engine{EngineConfig{scenes, {}, seed}}, fps_(framesPerSecond) {}

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(1.f / fps_);
    }
    /// Whole frames covering `s` seconds.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * fps_))); }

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

    Engine engine;

private:
    float fps_;
};

} // namespace tg::test
