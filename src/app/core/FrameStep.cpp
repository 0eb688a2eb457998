/*
 * Runs one engine frame per call, with the input handed over first, the ad pacing moved on
 * afterwards and a listener hook at each end.
 */
#include "app/core/FrameStep.h"

#include "platform/Engine.h"
#include "platform/ads/AdPacing.h"

namespace tg {

namespace {
/// The operation the infrared key stands for: what the scene's infrared button does.
constexpr const char* kInfraredOperation = "InfraredFunc";
} // namespace

void addGameShortcuts(Shortcuts& s) {
    s["escape"] = {Shortcut::Kind::Back, {}};
    s["i"] = {Shortcut::Kind::Operation, kInfraredOperation};
    s["space"] = {Shortcut::Kind::Fire, {}};
    s["z"] = {Shortcut::Kind::ZoomIn, {}};
    s["x"] = {Shortcut::Kind::ZoomOut, {}};
}

FrameStep::FrameStep(Engine& engine) : engine_(engine) {
    addGameShortcuts(engine.shortcuts());
    engine.service<AdPacing>().attach(engine);
}

// This touches the engine, which is held by reference, so the engine must outlive the step:
// declare it first.
FrameStep::~FrameStep() { engine_.setInputFilter({}); }

void FrameStep::run(const Input& input, float dt) {
    if (onInput) onInput(input, dt);
    engine_.input().take(input);
    engine_.runFrame(dt);
    engine_.service<AdPacing>().update(engine_, dt);
    ++frames_;
    if (onDone) onDone(engine_);
}

} // namespace tg
