#pragma once
// The game's log: plain lines, kept in memory so tests and scripts can read what was
// written, and echoed to standard error with their level.

#include <string>
#include <string_view>
#include <vector>

namespace tg {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    /// Writes one line. Lines never contain a newline; one passed in is replaced by a blank.
    static void write(LogLevel level, std::string_view line);
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }

    /// Every line written since the program started (or since clear()), without the level.
    static const std::vector<std::string>& lines();
    /// True when some line written so far contains `text`.
    static bool contains(std::string_view text);
    static void clear();

    /// Standard-error echo; on by default, tests and benchmarks may turn it off.
    static void setEcho(bool echo);
    /// Keeps memory bounded on long runs: only the newest `count` lines stay in memory.
    static void setCapacity(std::size_t count);
};

} // namespace tg
