#pragma once
// The stored settings: the game's only persistent state (progress, coins, weapon
// ownership, the chosen mission and weapon, the sound option). Integers and strings by
// key, kept in memory and saved to one JSON file in the player's data folder.
//
// Saving is batched and atomic: setters only mark the store dirty, the engine calls
// endOfFrame() once per frame and flush() at quit, and each save writes a temporary file,
// syncs it and renames it over the old one, so a crash or a full disk never leaves a
// half-written file. A file that cannot be understood is moved aside, never overwritten.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tg {

class Settings {
public:
    using Clock = std::chrono::steady_clock;

    /// Files bigger than this are treated as damaged without being read whole.
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
    /// Keys and string values longer than this are refused on write and skipped on load.
    static constexpr std::size_t kMaxTextBytes = 64u * 1024u;
    /// A failed save is retried at most this often.
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    /// A store in memory only, until open() is called; it never touches disk.
    Settings();
    /// Saves what is still unsaved, like flush().
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// Loads `dir`/settings.json, creating `dir` when missing; from then on the store saves
    /// there. Values held before are replaced by the file's (a pending save to a previously
    /// opened folder is flushed first). Returns true when the file was absent or read
    /// cleanly; false when something was reported in the log (damaged file moved aside,
    /// unreadable file, folder that cannot be created). The store is usable either way.
    bool open(const std::filesystem::path& dir);
    bool isOpen() const { return !file_.empty(); }
    /// The settings file, empty for a store in memory only.
    const std::filesystem::path& file() const { return file_; }

    /// The folder the game keeps its settings in: `overrideDir` (the command line's
    /// --data-dir) when given and non-empty, else $TALLGRASS_DATA_DIR, else
    /// $XDG_DATA_HOME/tallgrass (absolute paths only, as XDG asks), else
    /// $HOME/.local/share/tallgrass. Empty when none of them is known.
    static std::filesystem::path defaultDataDir(const char* overrideDir);

    // The game's way in. A read of an absent key, or of a key that holds the other type,
    // yields the default; reads see writes at once.
    int getInt(const std::string& key, int def) const;
    int getInt(const std::string& key) const { return getInt(key, 0); }
    void setInt(const std::string& key, int value);
    std::string getString(const std::string& key, const std::string& def) const;
    std::string getString(const std::string& key) const { return getString(key, std::string()); }
    /// A key longer than kMaxTextBytes, or a value longer than that or not valid UTF-8, is
    /// refused with a log line: it could not be saved and read back faithfully.
    void setString(const std::string& key, const std::string& value);

    /// For the script runner and tools only; the game itself never tests for a key.
    bool has(const std::string& key) const;
    /// Every key, in byte order.
    std::vector<std::string> keys() const;
    /// The value as the script runner prints it: an integer in decimal, a string in double
    /// quotes (with `"` and `\` escaped by a backslash). Empty for an absent key.
    std::optional<std::string> printable(const std::string& key) const;

    /// Called by the engine once per frame: saves when something changed, at most once.
    void endOfFrame();
    /// Saves now when something is unsaved, even within the retry interval (the quit path).
    /// With background saving, waits for a save on its way first.
    void flush();

    /// From now on a save writes the file on a thread of its own: endOfFrame() only puts the
    /// bytes together and hands them over, since a sync to disk can take milliseconds (tens
    /// on a busy disk) and a frame must not wait for it. The outcome (the save counted, or
    /// the failure logged and retried as usual) is taken in at a later endOfFrame() or
    /// flush(); one save is on its way at a time, so it is still at most one a frame. The
    /// engine turns this on; off by default, where a save is done when endOfFrame() returns.
    void writeInBackground(bool on);
    /// True while a background save is on its way: handed over, its outcome not taken in yet.
    bool saving() const;

    /// True while some change has not reached the disk.
    bool dirty() const { return dirty_; }
    /// Successful saves since construction; lets tests see the batching.
    std::uint64_t saveCount() const { return saves_; }
    /// Replaces the clock that paces retries after a failed save (tests only).
    void setClockForTesting(std::function<Clock::time_point()> now) { now_ = std::move(now); }

private:
    using Value = std::variant<int, std::string>;

    struct Writer;

    void load();
    bool moveAside(std::string_view why, std::string_view outcome);
    void changed() {
        dirty_ = true;
        ++changes_;
    }
    /// The file's bytes, or empty with `problem` set when there is nothing to write.
    std::string prepareSave(std::string& problem);
    /// Takes in how a save of the values as they were at change count `changes` went.
    bool finishSave(const std::string& problem, std::uint64_t changes);
    bool trySave();
    void saveWhenDue(bool force);
    /// Takes in the outcome of a background save, waiting for it when asked to.
    void collect(bool wait);
    Clock::time_point now() const { return now_ ? now_() : Clock::now(); }

    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path dir_;
    std::filesystem::path file_;
    bool dirty_ = false;
    // The file on disk must be moved aside before anything may be written over it.
    bool asidePending_ = false;
    // The file exists but could not be read: this run never writes (see Settings.cpp).
    bool readOnly_ = false;
    bool failing_ = false;
    bool openClean_ = true;
    std::optional<Clock::time_point> lastFailure_;
    std::uint64_t saves_ = 0;
    std::uint64_t changes_ = 0;  // counts every change, so a save knows whether it saved the latest
    std::function<Clock::time_point()> now_;
    std::unique_ptr<Writer> writer_;
};

} // namespace tg
