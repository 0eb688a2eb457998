#pragma once
// Frame time as the game sees it. Scaled time stops while timeScale is 0; frames still count.

#include <cstdint>

namespace tg {

struct Time {
    float deltaTime = 0.f;          // scaled seconds of this frame (the fixed step inside physics steps)
    float unscaledDeltaTime = 0.f;  // real seconds of this frame
    float timeScale = 1.f;
    double time = 0.0;              // scaled seconds since the engine started
    double unscaledTime = 0.0;
    std::uint64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    bool inPhysicsStep = false;
};

} // namespace tg
