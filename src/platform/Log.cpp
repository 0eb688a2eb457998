/*
 * Keeps log lines in one state shared by the whole program and echoes them to standard error. A
 * write flattens the text to one line, echoes it or counts it as a repeat, then stores it either
 * way.
 */
#include "platform/Log.h"

#include <cstdio>

namespace tg {
namespace {

struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
    std::size_t capacity = 100000;
    // Some components write the same line every frame; standard error shows it once and
    // then how often it came again, while the kept lines hold every one.
    std::string lastEchoed;
    long repeats = 0;
};

// Has to run before a different line is echoed, since its message refers to the line printed last.
// Ten equal lines in a row print once, then a count of 9.
void flushRepeats(LogState& s) {
    if (s.repeats > 0) std::fprintf(stderr, "[info] (the line above %ld more times)\n", s.repeats);
    s.repeats = 0;
}

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

} // namespace

void Log::write(LogLevel level, std::string_view line) {
    std::string text(line);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    auto& s = state();
    if (s.echo) {
        if (text == s.lastEchoed) {
            ++s.repeats;
        } else {
            flushRepeats(s);
            std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
            s.lastEchoed = text;
        }
    }
    // Dropping the older half at once keeps the costly shift rare: at capacity 100000, a full list
    // loses 50000 lines and the next shift is 50000 writes away.
    if (s.lines.size() >= s.capacity) s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(s.capacity / 2));
    s.lines.push_back(std::move(text));
}

const std::vector<std::string>& Log::lines() { return state().lines; }

bool Log::contains(std::string_view text) {
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool echo) {
    flushRepeats(state());
    state().echo = echo;
}
// With a capacity of 1, half would round down to 0 and a full list would drop nothing.
void Log::setCapacity(std::size_t count) { state().capacity = count < 2 ? 2 : count; }

} // namespace tg
