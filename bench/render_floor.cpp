// The render floor: a window that only clears and swaps, as the game's window is made (same
// size, same display, same kind of context). Frame times of the game are read against it, so
// a figure says how much drawing the world costs beyond what any picture on this machine costs.
//
//   tallgrass_floor [--width W] [--height H] [--seconds S] [--frame-report FILE]
//
// Writes the same frame-time report as the game's --frame-report.

#include "app/render/Gl.h"
#include "app/window/FrameReport.h"
#include "app/window/Window.h"
#include "platform/Input.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

int usage() {
    std::cerr << "usage: tallgrass_floor [--width W] [--height H] [--seconds S] [--frame-report FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    tg::WindowOptions w;
    double seconds = 10;
    std::string report;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--width" && hasValue) w.width = std::atoi(argv[++i]);
        else if (a == "--height" && hasValue) w.height = std::atoi(argv[++i]);
        else if (a == "--seconds" && hasValue) seconds = std::atof(argv[++i]);
        else if (a == "--frame-report" && hasValue) report = argv[++i];
        else return usage();
    }
    if (w.width < 16 || w.height < 16 || seconds <= 0) return usage();
    tg::Window window;
    if (!window.open(w)) {
        std::cerr << "tallgrass_floor: " << window.error() << "\n";
        return 2;
    }
    tg::Input input;
    tg::FrameReport frames;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    while (secondsBetween(start, Clock::now()) < seconds) {
        if (!window.pumpEvents(input)) break;
        const Clock::time_point t0 = Clock::now();
        glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
        glClearColor(0.3f, 0.5f, 0.8f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.swap();
        const Clock::time_point t1 = Clock::now();
        frames.add({secondsBetween(last, t1), 0, secondsBetween(t0, t1)});
        last = t1;
    }
    const std::string title = "render floor (clear and swap), " + std::to_string(window.drawableWidth()) + "x" +
                              std::to_string(window.drawableHeight()) + ", " + window.glRenderer();
    if (report.empty()) {
        std::cout << tg::FrameReport::format(frames.summary(tg::FrameReport::peakResidentKiB()), title);
        return 0;
    }
    return frames.write(report, title) ? 0 : 1;
}
