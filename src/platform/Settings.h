#pragma once
// The stored settings: the game's only persistent state (progress, coins, weapon
// ownership, the chosen mission and weapon, the sound option). Integers and strings by
// key, kept in memory and saved to one JSON file in the player's data folder.
//
// Saving is batched and atomic: setters only mark the store dirty, the engine calls
// endOfFrame() once per frame and flush() at quit, and each save writes a temporary file of
// its own, syncs it and renames it over the old one, so a crash or a full disk never leaves
// a half-written file. A file that cannot be understood is moved aside, never overwritten.
//
// One game saves to a data folder at a time: the first to open it holds an advisory lock on
// it; a second game started on the same folder reads the file but keeps its own progress in
// memory only, and says so.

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

class FolderLock;

class Settings {
public:
    using Clock = std::chrono::steady_clock;

    /// Files bigger than this are treated as damaged without being read whole.
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
    /// Keys and string values longer than this are refused on write and skipped on load.
    static constexpr std::size_t kMaxTextBytes = 64u * 1024u;
    /// A failed save is retried at most this often.
    static constexpr std::chrono::milliseconds kRetryInterval{1000};
    /// How long flush() waits for a save on its way before giving up on it: a disk that
    /// hangs must not keep the game from ending.
    static constexpr std::chrono::milliseconds kQuitWait{5000};
    /// What the player is told when another game holds the data folder.
    static constexpr const char* kAnotherGameSaves =
        "another Tallgrass is running with this data folder: this game's progress will not be saved";
    /// Writes the file's bytes into the folder; returns the failure (empty when it went well)
    /// and a short reason for the player.
    struct WriteOutcome {
        std::string problem;
        std::string reason;
    };
    using WriteFn = std::function<WriteOutcome(const std::filesystem::path& dir, const std::filesystem::path& file,
                                               const std::string& data)>;
    /// How every save reaches the disk: a temporary file of its own in the same folder
    /// (never one that is there already), synced, renamed over `file`, the folder synced.
    static WriteOutcome writeAtomically(const std::filesystem::path& dir, const std::filesystem::path& file,
                                        const std::string& data);

    /// A store in memory only, until open() is called; it never touches disk.
    Settings();
    /// Saves what is still unsaved, like flush().
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// Loads `dir`/settings.json, creating `dir` when missing; from then on the store saves
    /// there, unless another game holds the folder. Values held before are replaced by the
    /// file's (a pending save to a previously opened folder is flushed first). Returns true
    /// when the file was absent or read cleanly; false when something was reported in the log
    /// (damaged file moved aside, unreadable file, folder that cannot be created, another
    /// game saving there). The store is usable either way. Entries saved from a damaged file
    /// are written back at once, before open() returns.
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

    /// True when another game holds the data folder: this store reads but never writes.
    bool anotherGameSaves() const { return secondary_; }
    /// What the player must be told on screen (progress that cannot be saved), each said
    /// once; the engine takes them every frame and shows them.
    std::vector<std::string> takeNotices();

    /// True while some change has not reached the disk.
    bool dirty() const { return dirty_; }
    /// Successful saves since construction; lets tests see the batching.
    std::uint64_t saveCount() const { return saves_; }
    /// Replaces the clock that paces retries after a failed save (tests only).
    void setClockForTesting(std::function<Clock::time_point()> now) { now_ = std::move(now); }
    /// Replaces the function that writes a save's bytes (tests only: a disk that fails or hangs).
    void setWriteForTesting(WriteFn write);
    /// Replaces kQuitWait (tests only).
    void setQuitWaitForTesting(std::chrono::milliseconds wait) { quitWait_ = wait; }

private:
    using Value = std::variant<int, std::string>;

    struct Writer;

    void load();
    /// Puts the file aside under a damaged-* name. With `keepName`, the file keeps its own
    /// name as well until the next save replaces it, so a game killed before that save
    /// still finds every entry at the next start.
    bool moveAside(std::string_view why, std::string_view outcome, bool keepName = false);
    /// Takes the folder's lock when nobody has it yet; false when this store must not write.
    bool mayWrite();
    void removeLeftoverTemporaries();
    void tellPlayer(const std::string& reason);
    void changed() {
        dirty_ = true;
        ++changes_;
    }
    /// The file's bytes, or empty with `problem` set when there is nothing to write.
    std::string prepareSave(WriteOutcome& problem);
    /// Takes in how a save of the values as they were at change count `changes` went.
    bool finishSave(const WriteOutcome& outcome, std::uint64_t changes);
    bool trySave();
    void saveWhenDue(bool force);
    /// True when nothing keeps a save from being tried now.
    bool saveWanted(bool force) const;
    /// Hands a save to the writer thread, which must be idle; false when nothing was handed over.
    bool handOver();
    bool writerBusy() const;
    /// Takes in the outcome of a background save, waiting for it when asked to; false when
    /// the wait ran out.
    bool collect(bool wait, Clock::time_point deadline = Clock::time_point::max());
    /// Gives up on a save that hangs at quit, so the game can end.
    void abandon();
    Clock::time_point now() const { return now_ ? now_() : Clock::now(); }

    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path dir_;
    std::filesystem::path file_;
    bool dirty_ = false;
    // The file on disk must be moved aside before anything may be written over it.
    bool asidePending_ = false;
    // Entries read from a damaged file that open() must save before it returns.
    bool salvaged_ = false;
    // The file exists but could not be read: this run never writes (see Settings.cpp).
    bool readOnly_ = false;
    bool failing_ = false;
    bool openClean_ = true;
    // Another game holds the folder: this run never writes (see Settings.cpp).
    bool secondary_ = false;
    bool lockUnsupported_ = false;
    // A save hung at quit and was given up on: nothing more is tried.
    bool abandoned_ = false;
    std::shared_ptr<FolderLock> lock_;
    std::vector<std::string> notices_;
    WriteFn write_;
    std::chrono::milliseconds quitWait_ = kQuitWait;
    std::optional<Clock::time_point> lastFailure_;
    std::uint64_t saves_ = 0;
    std::uint64_t changes_ = 0;  // counts every change, so a save knows whether it saved the latest
    std::function<Clock::time_point()> now_;
    std::unique_ptr<Writer> writer_;
};

} // namespace tg
