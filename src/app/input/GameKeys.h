#pragma once
// Keys that stand for on-screen controls. The program holds no game rules, so a key does
// what the scene's own control would: I presses the scene's infrared button when it has one
// (and only while a player could press it), and when the scene has no such button it calls
// the infrared operation by name, as a button bound to it would.

#include <string>

namespace tg {

class Button;
class Engine;

/// The operation the infrared key stands for.
inline constexpr const char* kInfraredOperation = "InfraredFunc";

/// A button of the running scene bound to `operation` (the first found); nullptr when none is.
Button* buttonBoundTo(const Engine& engine, const std::string& operation);
/// Whether a player sees `button` and could press it: pressable, and every canvas above it enabled.
bool onScreenAndPressable(const Button& button);

/// Queues what this frame's key presses stand for as interface actions of the frame.
void applyGameKeys(Engine& engine);

} // namespace tg
