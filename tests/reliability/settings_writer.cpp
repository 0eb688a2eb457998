// A stand-in for the game as far as the stored settings go, for the kill test and the
// two-games test: it opens the store in a folder and then, every frame with no pause, raises
// a counter, changes a few keys, adds a key now and then and ends the frame, which saves.
//
//   settings_writer DATA_DIR              runs until it is killed
//   settings_writer DATA_DIR --frames N   runs N frames, then quits as the game does (flush)
//   settings_writer DATA_DIR --until-told runs until a line or the end on standard input,
//                                         then quits as the game does
//   settings_writer DATA_DIR --read       opens the store, says what it holds, and quits
//
// It reports on standard output, one line each:
//   opened COUNTER   the store opened cleanly and held COUNTER
//   read COUNTER     (--read) the store opened cleanly and held COUNTER
//   secondary        another game holds the folder: this one does not save
//   saved COUNTER    a save holding COUNTER has reached the disk (renamed into place)
//   quit COUNTER     (--frames) the last frame was COUNTER and the store was flushed
//   error TEXT       something the tests must fail on
//
// What a save holds, so that the test can check any file it finds:
//   Counter        the frame counter, never lower than in any earlier save
//   CounterText    the same number as a string (a file mixing two saves would disagree)
//   Starts         how many times a writer has opened this folder
//   Name, Sound    written once, by the first writer, never changed
//   AddedN         N for every N <= Counter that is a multiple of kAddEvery
//   Padding        a string whose length changes every frame, so saves differ in size

#include "platform/Log.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kAddEvery = 10;
// A writer whose test has gone away must not run for ever.
constexpr int kMaxFrames = 200000;

void say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(1, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::_Exit(3);  // the test closed its end
        done += static_cast<std::size_t>(n);
    }
}

std::string lastLogLine() { return tg::Log::lines().empty() ? std::string("(no log line)") : tg::Log::lines().back(); }

// Whatever the store said at open beyond another game holding the folder; empty when nothing.
std::string problemsAtOpen() {
    for (const auto& line : tg::Log::lines())
        if (line.find(tg::Settings::kAnotherGameSaves) == std::string::npos) return line;
    return {};
}

bool told() {
    pollfd p{0, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;  // a line, or the end of the input
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 3 ? argv[2] : "";
    const bool read = argc == 3 && mode == "--read";
    const bool untilTold = argc == 3 && mode == "--until-told";
    const bool counted = argc == 4 && mode == "--frames";
    if (argc != 2 && !read && !untilTold && !counted) {
        std::fprintf(stderr, "usage: settings_writer DATA_DIR [--frames N | --until-told | --read]\n");
        return 2;
    }
    const int frames = counted ? std::atoi(argv[3]) : kMaxFrames;
    tg::Log::setEcho(false);
    tg::Settings s;
    s.open(argv[1]);
    if (s.anotherGameSaves()) say("secondary");
    if (const std::string problem = problemsAtOpen(); !problem.empty()) {
        say("error open: " + problem);
        return 1;
    }
    int counter = s.getInt("Counter", 0);
    if (read) {
        // A file mixing two saves would disagree with itself.
        if (s.getString("CounterText", "0") != std::to_string(counter)) say("error CounterText does not match Counter");
        say("read " + std::to_string(counter));
        return 0;
    }
    say("opened " + std::to_string(counter));
    s.setInt("Starts", s.getInt("Starts", 0) + 1);
    if (!s.has("Name")) s.setString("Name", "hunter \"one\" \\ caf\xc3\xa9");
    if (!s.has("Sound")) s.setInt("Sound", 1);

    for (int frame = 0; frame < frames && !(untilTold && told()); ++frame) {
        ++counter;
        s.setInt("Counter", counter);
        s.setString("CounterText", std::to_string(counter));
        s.setString("Padding", std::string(static_cast<std::size_t>(counter % 997), 'p'));
        if (counter % kAddEvery == 0) s.setInt("Added" + std::to_string(counter), counter);
        const auto before = s.saveCount();
        s.endOfFrame();
        if (s.saveCount() != before) say("saved " + std::to_string(counter));
        else if (s.dirty() && !s.anotherGameSaves()) say("error save: " + lastLogLine());
    }
    s.flush();
    if (s.dirty() && !s.anotherGameSaves()) say("error flush: " + lastLogLine());
    say("quit " + std::to_string(counter));
    return 0;
}
