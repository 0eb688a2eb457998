#pragma once
// The program with a window. Owns the window, the engine, the renderer, the sound output, the
// house ads on screen and the input that reaches the game, and runs the frame loop:
//
//   events     window and controller events into the engine's input record; touches on
//              the interface become presses and slider moves; keys that stand for
//              on-screen controls; an open ad takes the pointer and the back key
//   engine     one engine frame of the real frame time (at most 0.1 s), or of the fixed
//              script time when a script drives the window
//   sound      the frame's sound requests played, every voice kept in step
//   picture    drawn from the scene, shown with vsync
//   mouse      captured for the hunt or released for the interface, for the next frame
//
// A script (--script) steps this same loop a frame at a time, so end-to-end tests drive the
// real window.

#include "app/core/CommandLine.h"

namespace tg {

/// Runs the game in a window; returns the exit status (2 without a display).
int runWindowed(const Options& options);

} // namespace tg
