/*
 * Turns argv into an Options and turns away combinations the run could not honour. CLI11 checks
 * each value by itself while it parses; the split of --screenshot-after into its two fields and
 * the rules that tie options together come after the parse. Those rules run in order and the first
 * one broken ends the run, so later ones can count on what earlier ones refused. The caller's
 * Options is written in place and may be partly filled when a status comes back.
 */
#include "app/core/CommandLine.h"

#include "app/core/PictureParts.h"

#include "platform/FileRead.h"

#include <CLI/CLI.hpp>

#include <iostream>

#ifndef TALLGRASS_VERSION
// Lets the file compile when the build defines no version; --version then prints "tallgrass 0".
#define TALLGRASS_VERSION "0"
#endif

namespace tg {

namespace {

/// A file the run writes must take what it is given without waiting: a FIFO nobody reads
/// would hold the game at its first line, or at its last after a whole mission.
std::string writable(const std::string& path) {
    std::string why;
    // An empty string means accepted and any other text is the error shown, as a CLI11 check
    // expects, so this function can be passed to check() directly.
    return mayWriteFile(path, why) ? std::string() : path + " " + why;
}

} // namespace

std::optional<int> parseCommandLine(int argc, char** argv, Options& o) {
    // Each option is bound to a field of o, which keeps its default when the option is not given.
    // The rules below rely on it: mission 0 and soak -1 lie outside the ranges accepted here, so
    // they mean "not given".
    CLI::App app{"Tallgrass: a hunting game of twenty missions."};
    app.set_version_flag("--version", std::string("tallgrass ") + TALLGRASS_VERSION);
    app.add_flag("--headless", o.headless, "Run with no window, at a fixed frame time");
    app.add_option("--script", o.script, "Run a script of commands, headless or in the window")->check(CLI::ExistingFile);
    app.add_option("--fps", o.fps, "Frames a second of the fixed frame time (headless, and scripts in the window)")->check(CLI::Range(1.0, 1000.0));
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--data-dir", o.dataDir, "Folder of the stored settings");
    app.add_option("--scenes", o.scenesDir, "Folder to read scenes and templates from")->check(CLI::ExistingDirectory);
    app.add_option("--mission", o.mission, "Start this mission (1 to 20) directly")->check(CLI::Range(1, 20));
    app.add_option("--weapon", o.weapon, "With --mission: the weapon (1 to 4)")->check(CLI::Range(1, 4));
    app.add_flag("--bot", o.bot, "With --mission: the game plays the mission by itself");
    app.add_flag("--idle", o.idle, "With --mission: do nothing until the mission ends");
    app.add_flag("--random", o.random, "With --mission or --soak: a player who does random things");
    app.add_option("--soak", o.soak,
                   "SECONDS: play missions one after another (--mission N: that one only) for SECONDS of game "
                   "time with --bot, --random or --idle, checking every frame")
        ->check(CLI::Range(0.0, 1e7));
    app.add_flag("--validate", o.validate, "Check every shipped scene and template, then quit");
    app.add_option("--width", o.width, "Window width")->check(CLI::Range(160, 16384));
    app.add_option("--height", o.height, "Window height")->check(CLI::Range(120, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "Start full screen");
    app.add_option("--seconds", o.seconds, "Without a script: run this many seconds, then quit")->check(CLI::Range(0.0, 1e6));
    // Both words are taken as text because one is a number and the other a path; they are
    // converted after the parse.
    std::vector<std::string> shot;
    app.add_option("--screenshot-after", shot, "SECONDS FILE: save a PNG of the window after SECONDS, then quit (window only)")
        ->expected(2);
    // Both FILE and FILE.csv must be writable: "report" is tested as "report" and then
    // "report.csv", and the first complaint is the one shown.
    app.add_option("--frame-report", o.frameReport, "Write frame-time figures to FILE at the end (window only)")
        ->check([](const std::string& v) {
            const std::string why = writable(v);
            return why.empty() ? writable(v + ".csv") : why;
        });
    app.add_option("--record", o.record,
                   "FILE: write the run down (seed, stored settings, start, every frame's input) so --replay can "
                   "play it again")
        ->check(writable);
    app.add_option("--replay", o.replay, "FILE: play a record back, headless or in the window, checking it frame by frame");
    app.add_option("--quality", o.quality, "Picture quality for this run: low, medium or high (else the stored setting)")
        ->check(CLI::IsMember({"low", "medium", "high"}, CLI::ignore_case));
    app.add_option("--render-scale", o.renderScale,
                   "Draw the 3D view at this fraction of the window (0.5 to 1), or auto to hold the frame rate")
        ->check([](const std::string& v) -> std::string {
            if (v == "auto") return {};
            try {
                std::size_t used = 0;
                // stof stops at the first character it cannot use, so "0.8x" gives 0.8 with used
                // at 3 of 4 characters and is refused. Text with no number throws and falls
                // through to the same message.
                const float f = std::stof(v, &used);
                if (used == v.size() && f >= 0.5f && f <= 1.f) return {};
            } catch (...) {
            }
            return "expected a number from 0.5 to 1 or auto, got " + v;
        });
    app.add_flag("--gles", o.gles, "Draw through an OpenGL ES 3.0 context, as a phone does");
    // "ground,sky" is split at the comma and each name is checked alone. The parse here serves
    // only for its error text; the names themselves are what is stored.
    app.add_option("--leave-out", o.leaveOut,
                   "PART,...: draw the picture without these parts, to measure what each costs (shadows, hand, "
                   "models, trees, grass, ground, sky, water, effects, snow, interface)")
        ->delimiter(',')
        ->check([](const std::string& v) {
            std::string error;
            return PictureParts::parse({v}, error) ? std::string() : error;
        });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end well; every bad option ends with the status of bad input.
        const int status = app.exit(e);
        // CLI11 has its own number for each kind of error; they are all folded into 2.
        return status == 0 ? 0 : 2;
    }
    if (!shot.empty()) {
        try {
            o.screenshotAfter = std::stof(shot[0]);
        } catch (...) {
            std::cerr << "--screenshot-after: expected SECONDS FILE, got " << shot[0] << "\n";
            return 2;
        }
        // -1 is what the field holds when the option is absent, so a negative time must not get
        // through.
        if (o.screenshotAfter < 0) {
            std::cerr << "--screenshot-after: SECONDS must not be negative\n";
            return 2;
        }
        o.screenshotFile = shot[1];
        // Tested here because a check on the option would run on both words, SECONDS included.
        if (const std::string why = writable(o.screenshotFile); !why.empty()) {
            std::cerr << "--screenshot-after: " << why << "\n";
            return 2;
        }
    }
    // An option the run would not use is refused, not dropped: whoever gave it meant it.
    if (!o.script.empty())
        for (const char* dropped : {"--mission", "--soak", "--seconds"})
            if (app.count(dropped)) {
                // count() tells whether the option was typed, whatever its value.
                std::cerr << dropped << " cannot go with --script: the script says what is played and for how long\n";
                return 2;
            }
    if (o.validate)
        for (const char* dropped : {"--script", "--mission", "--soak", "--seconds", "--replay"})
            if (app.count(dropped)) {
                std::cerr << dropped << " cannot go with --validate, which only checks the scenes\n";
                return 2;
            }
    // 0 is an accepted soak length, hence >= 0 rather than > 0.
    if (o.soak >= 0 && app.count("--seconds")) {
        std::cerr << "--seconds cannot go with --soak: the soak's SECONDS say how long it plays\n";
        return 2;
    }
    // Headless nothing is drawn, so there is no picture to save and no drawing to time; a soak
    // always runs headless.
    if (o.headless || o.soak >= 0 || o.validate)
        for (const char* windowOnly : {"--screenshot-after", "--frame-report", "--leave-out"})
            if (app.count(windowOnly)) {
                // A soak sets o.headless only at the end of this function, so the condition above
                // has to name it separately.
                std::cerr << windowOnly << " needs the window; this run is headless\n";
                return 2;
            }
    // This also stops "--script FILE --bot": --mission and --soak were refused above, so neither
    // can be there to justify a player or a weapon.
    if ((o.bot || o.idle || o.random || o.weapon) && !o.mission && o.soak < 0) {
        std::cerr << "--bot, --idle, --random and --weapon go with --mission N or --soak SECONDS\n";
        return 2;
    }
    // Added as numbers, --bot with --idle makes 2 and is refused; none at all makes 0 and passes.
    if (int(o.bot) + int(o.idle) + int(o.random) > 1) {
        std::cerr << "only one of --bot, --idle and --random can be given\n";
        return 2;
    }
    // Together with the rule above, a soak has exactly one player.
    if (o.soak >= 0 && !(o.bot || o.idle || o.random)) {
        std::cerr << "--soak needs a player: --bot, --random or --idle\n";
        return 2;
    }
    if (!o.record.empty() && (!o.script.empty() || o.soak >= 0 || o.validate || !o.replay.empty())) {
        std::cerr << "--record writes down a run from its start: the game, or --mission N; not --script, --soak, "
                     "--validate or --replay\n";
        return 2;
    }
    // Typing one of these is enough to be refused: "--seed 1" is turned away although 1 is the
    // default. Options outside the list, such as --headless or --width, may still go with a
    // replay.
    if (!o.replay.empty()) {
        for (const char* taken : {"--mission", "--weapon", "--script", "--soak", "--validate", "--seed", "--fps",
                                  "--seconds", "--data-dir"})
            if (app.count(taken)) {
                std::cerr << "--replay plays a record as it was: " << taken
                          << " cannot go with it (the record holds the start, the seed and every frame)\n";
                return 2;
            }
    }
    // Nobody watches a soak: it runs at the fixed frame time, as fast as it goes.
    if (o.soak >= 0) o.headless = true;
    return std::nullopt;
}

} // namespace tg
