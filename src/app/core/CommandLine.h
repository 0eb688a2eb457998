#pragma once
// The program's options, as parsed from the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tg {

struct Options {
    bool headless = false;
    std::string script;
    float fps = 60.f;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string scenesDir;
    int mission = 0;  // 0: start at the splash
    int weapon = 0;   // 0: keep the stored choice
    bool bot = false;
    bool idle = false;
    bool random = false;  // the random player
    float soak = -1.f;    // seconds of game time to soak for; below 0: no soak
    bool validate = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    float screenshotAfter = -1.f;
    std::string screenshotFile;
    std::string frameReport;
    float seconds = -1.f;  // headless without a script: run this long, then quit
    std::string record;    // write the run's input to this file
    std::string replay;    // play this record back
    std::string quality;      // "low", "medium", "high"; empty: the stored setting
    std::string renderScale;  // "0.5" to "1" or "auto"; empty: 1
    bool gles = false;        // draw through an OpenGL ES 3.0 context
    std::vector<std::string> leaveOut;  // parts of the picture not drawn (PictureParts names)
};

/// Parses argv. Returns the exit status to end with when the program should not run
/// (help, version, bad options), after printing what to print.
std::optional<int> parseCommandLine(int argc, char** argv, Options& out);

} // namespace tg
