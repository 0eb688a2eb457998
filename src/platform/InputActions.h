#pragma once
// What the engine's input step does with a frame's input actions and the operations its keys
// stand for. Each finds what it names in the running scene when the frame runs; what is gone
// by then, or cannot be used now, is passed over as a player's tap on nothing would be.

#include "platform/Input.h"

#include <string>

namespace tg {

class Button;
class Engine;
class SceneObject;

/// Runs one input action (a press, a slider move, an aim, a scope step).
void runInputAction(Engine& engine, const InputAction& action);

/// What a key bound to `operation` does: when the scene has a button bound to it, the key
/// presses that button, and only while a player could (on screen and pressable); when it has
/// none, the operation runs on the first active, enabled component that has it, as a button
/// bound to it would.
void runShortcutOperation(Engine& engine, const std::string& operation);

/// A button of the running scene bound to `operation` (the first found; with `pressableOnly`,
/// the first a player could press now); nullptr when none is.
Button* buttonBoundTo(const Engine& engine, const std::string& operation, bool pressableOnly = false);
/// Whether a player sees `button` and could press it: pressable, and every canvas above it enabled.
bool onScreenAndPressable(const Button& button);

/// Where a player looks to aim at an object: the middle of the box around every collider in
/// its tree, or the object's own position when it has none.
Vec3 aimPointOf(const SceneObject& target);

} // namespace tg
