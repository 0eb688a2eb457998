// A stand-in for the game as far as the stored settings go, for the kill test: it opens the
// store in a folder and then, every frame with no pause, raises a counter, changes a few
// keys, adds a key now and then and ends the frame, which saves. It runs until it is killed.
//
// It reports on standard output, one line each:
//   opened COUNTER   the store opened cleanly and held COUNTER
//   saved COUNTER    a save holding COUNTER has reached the disk (renamed into place)
//   error TEXT       something the kill test must fail on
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
#include <string>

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_writer DATA_DIR\n");
        return 2;
    }
    tg::Log::setEcho(false);
    tg::Settings s;
    if (!s.open(argv[1])) {
        say("error open: " + (tg::Log::lines().empty() ? std::string("(no log line)") : tg::Log::lines().back()));
        return 1;
    }
    int counter = s.getInt("Counter", 0);
    say("opened " + std::to_string(counter));
    s.setInt("Starts", s.getInt("Starts", 0) + 1);
    if (!s.has("Name")) s.setString("Name", "hunter \"one\" \\ caf\xc3\xa9");
    if (!s.has("Sound")) s.setInt("Sound", 1);

    for (int frame = 0; frame < kMaxFrames; ++frame) {
        ++counter;
        s.setInt("Counter", counter);
        s.setString("CounterText", std::to_string(counter));
        s.setString("Padding", std::string(static_cast<std::size_t>(counter % 997), 'p'));
        if (counter % kAddEvery == 0) s.setInt("Added" + std::to_string(counter), counter);
        const auto before = s.saveCount();
        s.endOfFrame();
        if (s.saveCount() != before) say("saved " + std::to_string(counter));
        else if (s.dirty()) say("error save: " + (tg::Log::lines().empty() ? std::string("(no log line)") : tg::Log::lines().back()));
    }
    return 0;
}
