#include "platform/Settings.h"

#include "platform/FileRead.h"
#include "platform/FolderLock.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What happens to the file on disk, case by case:
//
//  - absent: the store starts empty; the first save creates it.
//  - read cleanly: the store starts with its values.
//  - damaged (not JSON, not our shape, a newer version, too big, or some entries of the
//    wrong type): the file is renamed to settings.json.damaged-YYYYMMDD-HHMMSS so a player
//    or a developer can still recover it, and the store starts with whatever entries could
//    be read. Until the rename has succeeded nothing is written over the damaged file.
//    When some entries could be read, the damaged file gets its second name by a hard link
//    and the entries are saved over settings.json at once, in open(): at every moment one
//    of the two files under the real name holds them, so a game killed during its first
//    moments does not start the next one as a new player.
//  - exists but cannot be read (permissions, an I/O error): nothing is written at all for
//    the rest of this run, and the run plays on defaults held in memory. A file we could
//    not read may hold the player's whole progress; writing this run's values over it would
//    replace that progress with values that started from defaults. Losing one run's changes
//    is the smaller harm. The next start reads the file again, and once it can be read (or
//    has been removed) saving works as usual.
//
// Two games on one folder: the first holds the folder's lock and saves. A second reads the
// file as the first last saved it, never writes, never moves a file aside, and keeps its
// progress in memory; it does not take over when the first quits, because its values
// started from the file as it was when it started, and writing them then would undo
// whatever the first game saved in between.
//
// Saves never write through a name someone else may have put in the folder: each one
// creates a temporary file of its own (O_EXCL, so a FIFO or a symlink there is never
// opened) and renames it into place. Leftovers of games that were killed mid-save are
// removed by the next game that holds the lock.

namespace tg {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int kFormatVersion = 1;
// A damaged file with thousands of bad entries should not flood the log.
constexpr std::size_t kMaxSkipLines = 5;
constexpr std::string_view kDefaults = "started with defaults";

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Keys can be anything the script runner was given; the log shows only a readable start.
std::string shortKey(std::string_view key) {
    constexpr std::size_t kShown = 40;
    if (key.size() <= kShown) return "\"" + std::string(key) + "\"";
    return "\"" + std::string(key.substr(0, kShown)) + "...\" (" + std::to_string(key.size()) + " bytes)";
}

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1; cp = c & 0x1F; min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2; cp = c & 0x0F; min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3; cp = c & 0x07; min = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Where a text is refused, the reason; empty when it can be stored.
std::string textProblem(std::string_view text) {
    if (text.size() > Settings::kMaxTextBytes)
        return "longer than " + std::to_string(Settings::kMaxTextBytes) + " bytes";
    if (!validUtf8(text)) return "not valid UTF-8";
    return {};
}

std::optional<int> asInt(const json& j) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(v);
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v >= kMin && v <= kMax) return static_cast<int>(v);
    }
    return std::nullopt;
}

std::string timestamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return "unknown-time";
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm) == 0) return "unknown-time";
    return buf;
}

// Writes all of `data` to `fd`, through short writes and interruptions.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A name no other save uses: this process's id and a count, tried until one is free.
fs::path temporaryName(const fs::path& file) {
    static std::atomic<unsigned long> counter{0};
    fs::path tmp = file;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return tmp;
}

} // namespace

// The folder is synced last so that the rename itself survives a power cut.
Settings::WriteOutcome Settings::writeAtomically(const fs::path& dir, const fs::path& file, const std::string& data) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return {"cannot create folder " + dir.string() + ": " + ec.message(), ec.message()};

    Settings::WriteOutcome out;
    // Keeps the first failure, with the errno it came with (read before anything is built).
    auto failed = [&out](const char* what, const fs::path& path) {
        const int error = errno;
        if (!out.problem.empty()) return;
        out.reason = std::strerror(error);
        out.problem = std::string(what) + " " + path.string() + ": " + out.reason;
    };
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = temporaryName(file);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        failed("cannot create", tmp);
        return out;
    }
    if (!writeAll(fd, data)) failed("cannot write", tmp);
    else if (::fsync(fd) != 0) failed("cannot sync", tmp);
    if (::close(fd) != 0) failed("cannot close", tmp);
    if (out.problem.empty() && std::rename(tmp.c_str(), file.c_str()) != 0) failed("cannot rename the new file to", file);
    if (!out.problem.empty()) {
        ::unlink(tmp.c_str());
        return out;
    }

    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (dfd < 0) {
        failed("cannot open folder", dir);
        return out;
    }
    if (::fsync(dfd) != 0) failed("cannot sync folder", dir);
    if (::close(dfd) != 0) failed("cannot close folder", dir);
    return out;
}


fs::path Settings::defaultDataDir(const char* overrideDir) {
    if (overrideDir != nullptr && *overrideDir != '\0') return fs::path(overrideDir);
    if (const char* env = std::getenv("TALLGRASS_DATA_DIR"); env != nullptr && *env != '\0') return fs::path(env);
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        return fs::path(xdg) / "tallgrass";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / "tallgrass";
    return {};
}

bool Settings::open(const fs::path& dir) {
    if (isOpen()) flush();
    values_.clear();
    dirty_ = false;
    asidePending_ = false;
    readOnly_ = false;
    failing_ = false;
    openClean_ = true;
    secondary_ = false;
    lockUnsupported_ = false;
    lock_.reset();
    lastFailure_.reset();
    dir_.clear();
    file_.clear();

    if (dir.empty()) {
        Log::warning("settings: no data folder is known (neither HOME nor a data folder is set); "
                     "settings are kept in memory only and are lost at quit");
        tellPlayer("no data folder is known (HOME is not set)");
        return false;
    }
    dir_ = dir;
    file_ = dir / "settings.json";

    std::error_code createError;
    fs::create_directories(dir_, createError);
    // The lock comes first: a second game must not move a damaged file aside or clear
    // temporary files under the feet of the game that saves there.
    mayWrite();
    load();
    if (createError && !readOnly_) {
        Log::error("settings: cannot create the data folder " + dir_.string() + ": " + createError.message() +
                   "; playing on with settings in memory, saving is retried");
        tellPlayer("cannot create the data folder " + dir_.string() + " (" + createError.message() + ")");
        failing_ = true;
        lastFailure_ = now();
        openClean_ = false;
    }
    if (salvaged_) {
        salvaged_ = false;
        trySave();
    }
    return openClean_;
}

bool Settings::mayWrite() {
    if (secondary_) return false;
    if (lock_ || lockUnsupported_) return true;
    FolderLock::Outcome outcome = FolderLock::Outcome::NoFolder;
    std::string problem;
    lock_ = FolderLock::tryLock(dir_, outcome, problem);
    switch (outcome) {
    case FolderLock::Outcome::Held:
        removeLeftoverTemporaries();
        return true;
    case FolderLock::Outcome::HeldElsewhere:
        secondary_ = true;
        openClean_ = false;
        Log::warning(std::string("settings: ") + kAnotherGameSaves);
        notices_.push_back(kAnotherGameSaves);
        return false;
    case FolderLock::Outcome::CannotLock:
        // Saving as before: each save still has a temporary file of its own.
        lockUnsupported_ = true;
        Log::warning("settings: " + problem + "; saving without it, so two games on this folder could undo each other's progress");
        return true;
    case FolderLock::Outcome::NoFolder:
        break;
    }
    // No folder to lock yet: the save tries to make it and says why it cannot.
    return true;
}

void Settings::removeLeftoverTemporaries() {
    const std::string prefix = file_.filename().string() + ".tmp";
    // This program's own are saves on their way (another store on the same folder).
    const std::string ours = prefix + "-" + std::to_string(::getpid()) + "-";
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // unlink() removes the name itself, never what a symlink points at.
        if (name.rfind(prefix, 0) == 0 && name.rfind(ours, 0) != 0) ::unlink(it->path().c_str());
    }
}

void Settings::tellPlayer(const std::string& reason) {
    // Nobody may be taking them (a store without an engine): keep the newest few.
    constexpr std::size_t kMaxNotices = 8;
    if (notices_.size() >= kMaxNotices) notices_.erase(notices_.begin());
    notices_.push_back("Progress cannot be saved: " + reason);
}

std::vector<std::string> Settings::takeNotices() {
    std::vector<std::string> out;
    out.swap(notices_);
    return out;
}

namespace {

// Whether `target` is already another name of the same file as `file`.
bool sameFile(const fs::path& file, const fs::path& target) {
    struct stat a {}, b {};
    return ::lstat(file.c_str(), &a) == 0 && ::lstat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

bool Settings::moveAside(std::string_view why, std::string_view outcome, bool keepName) {
    if (secondary_) {
        Log::warning("settings: " + file_.string() + " " + std::string(why) +
                     "; it is left as it is for the game that saves there, and this one " + std::string(outcome));
        return false;
    }
    const std::string stem = file_.filename().string() + ".damaged-" + timestamp();
    fs::path target = dir_ / stem;
    std::error_code ec;
    // A game killed between the link and the save below left the damaged file under both
    // names: it is aside already.
    if (keepName)
        for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().rfind(file_.filename().string() + ".damaged-", 0) == 0 &&
                sameFile(file_, it->path())) {
                Log::warning("settings: " + file_.string() + " " + std::string(why) + "; it was kept as " +
                             it->path().string() + " already, " + std::string(outcome));
                asidePending_ = false;
                return true;
            }
    ec.clear();
    // A name already taken gets a counter; a folder we cannot look into lets the rename
    // below report why.
    for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found && !ec; ++n) {
        if (n > 1000) {
            if (!asidePending_) {
                Log::error("settings: " + file_.string() + " " + std::string(why) +
                           ", and no free name was found to move it aside; it is left untouched and not overwritten");
                tellPlayer("the damaged settings file cannot be moved aside (no free name)");
            }
            asidePending_ = true;
            failing_ = true;  // said already: the failed saves that follow need no line of their own
            return false;
        }
        target = dir_ / (stem + "-" + std::to_string(n));
    }
    // A hard link where the folder allows one; else a rename.
    ec.clear();
    if (!keepName || ::link(file_.c_str(), target.c_str()) != 0) fs::rename(file_, target, ec);
    if (ec) {
        if (!asidePending_) {
            Log::error("settings: " + file_.string() + " " + std::string(why) + ", and it cannot be moved aside (" +
                       ec.message() + "); it is left untouched, and nothing is saved until it can be moved");
            tellPlayer("the damaged settings file cannot be moved aside (" + ec.message() + ")");
        }
        asidePending_ = true;
        failing_ = true;  // said already: the failed saves that follow need no line of their own
        return false;
    }
    Log::warning("settings: " + file_.string() + " " + std::string(why) + "; moved it to " + target.string() + ", " +
                 std::string(outcome));
    asidePending_ = false;
    return true;
}

void Settings::load() {
    std::error_code ec;
    const fs::file_status st = fs::status(file_, ec);
    if (st.type() == fs::file_type::not_found) return;
    auto unreadable = [&](const std::string& reason) {
        Log::error("settings: cannot read " + file_.string() + " (" + reason +
                   "); playing on defaults, and nothing is saved this run so that the file stays as it is");
        readOnly_ = true;
        openClean_ = false;
    };
    if (ec) return unreadable(ec.message());

    openClean_ = false; // every path below that does not return early reports something
    if (st.type() != fs::file_type::regular) {
        moveAside("is not a regular file", kDefaults);
        changed();
        return;
    }
    // Read from the file as opened, never waiting: a FIFO put in the file's place since it
    // was looked at must not stall the game, and another game may rename a longer file into
    // place at any moment. A file of the wrong kind or size is moved aside like a damaged one.
    std::string text, why;
    switch (readFile(file_, kMaxFileBytes, text, why)) {
    case ReadFault::None: break;
    case ReadFault::CannotRead: return unreadable(why);
    case ReadFault::WrongKind:
        moveAside("is not a regular file", kDefaults);
        changed();
        return;
    case ReadFault::TooLarge:
        moveAside("is larger than " + sizeWords(kMaxFileBytes), kDefaults);
        changed();
        return;
    }

    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        moveAside("is not valid JSON", kDefaults);
        changed();
        return;
    }
    const auto version = doc.is_object() ? doc.find("version") : doc.end();
    const auto values = doc.is_object() ? doc.find("values") : doc.end();
    if (!doc.is_object() || version == doc.end() || !version->is_number_integer() || values == doc.end() ||
        !values->is_object()) {
        moveAside("is not a settings file (expected {\"version\":1,\"values\":{...}})", kDefaults);
        changed();
        return;
    }
    if (version->get<std::int64_t>() != kFormatVersion) {
        moveAside("has format version " + version->dump().substr(0, 40) + ", which this game does not know",
                  kDefaults);
        changed();
        return;
    }

    std::size_t skipped = 0;
    for (const auto& [key, entry] : values->items()) {
        std::string problem = textProblem(key);
        std::optional<Value> value;
        if (problem.empty()) {
            if (!entry.is_object() || entry.size() != 1) {
                problem = "is not {\"int\":...} or {\"string\":...}";
            } else if (const auto i = entry.find("int"); i != entry.end()) {
                if (const auto n = asInt(*i)) value = *n;
                else
                    problem = "holds " + i->dump().substr(0, 40) + ", not a whole number in the integer range";
            } else if (const auto s = entry.find("string"); s != entry.end()) {
                if (!s->is_string()) problem = "holds " + s->dump().substr(0, 40) + ", not a string";
                else if (problem = textProblem(s->get_ref<const std::string&>()); problem.empty())
                    value = s->get<std::string>();
                else
                    problem = "has a string value " + problem;
            } else {
                problem = "is not {\"int\":...} or {\"string\":...}";
            }
        } else {
            problem = "has a key " + problem;
        }
        if (value) {
            values_.emplace(key, std::move(*value));
            continue;
        }
        if (++skipped <= kMaxSkipLines) Log::warning("settings: skipped entry " + shortKey(key) + ": it " + problem);
    }
    if (skipped > kMaxSkipLines)
        Log::warning("settings: skipped " + count(skipped - kMaxSkipLines, "more entry", "more entries"));
    if (skipped > 0) {
        const bool aside = moveAside("had " + count(skipped, "unreadable entry", "unreadable entries"),
                                     "started with the " + count(values_.size(), "entry", "entries") + " that could be read",
                                     /*keepName=*/!values_.empty());
        // The good entries must be saved under the real name, and at once (open() does it).
        changed();
        salvaged_ = aside && !values_.empty();
        return;
    }
    openClean_ = true;
}

int Settings::getInt(const std::string& key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void Settings::setInt(const std::string& key, int value) {
    if (const std::string problem = textProblem(key); !problem.empty()) {
        Log::error("settings: refused to store key " + shortKey(key) + ": it is " + problem);
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<int>(it->second) && std::get<int>(it->second) == value) return;
    values_.insert_or_assign(key, value);
    changed();
}

void Settings::setString(const std::string& key, const std::string& value) {
    if (const std::string problem = textProblem(key); !problem.empty()) {
        Log::error("settings: refused to store key " + shortKey(key) + ": it is " + problem);
        return;
    }
    if (const std::string problem = textProblem(value); !problem.empty()) {
        Log::error("settings: refused to store a value under " + shortKey(key) + ": it is " + problem);
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<std::string>(it->second) &&
        std::get<std::string>(it->second) == value)
        return;
    values_.insert_or_assign(key, value);
    changed();
}

bool Settings::has(const std::string& key) const { return values_.find(key) != values_.end(); }

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& kv : values_) out.push_back(kv.first);
    return out;
}

std::optional<std::string> Settings::printable(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const int* v = std::get_if<int>(&it->second)) return std::to_string(*v);
    std::string out = "\"";
    for (const char c : std::get<std::string>(it->second)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

std::string Settings::prepareSave(WriteOutcome& problem) {
    if (asidePending_ && !moveAside("was damaged", "saving resumes")) {
        problem = {file_.string() + " is damaged and cannot be moved aside", "the damaged settings file cannot be moved aside"};
        return {};
    }
    json entries = json::object();
    for (const auto& [key, value] : values_) {
        if (const int* v = std::get_if<int>(&value)) entries[key] = {{"int", *v}};
        else entries[key] = {{"string", std::get<std::string>(value)}};
    }
    const json doc = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    // Compact, so that whatever the loader accepted can be written back within the same
    // limit. Setters admit valid UTF-8 only, so the replacement never changes a value.
    std::string data = doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (data.size() > kMaxFileBytes) {
        const std::string limit = std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
        problem = {"the settings would take " + std::to_string(data.size()) + " bytes, more than the " + limit +
                       " a settings file may hold",
                   "the settings would be larger than " + limit};
        return {};
    }
    return data;
}

bool Settings::trySave() {
    WriteOutcome outcome;
    const std::string data = prepareSave(outcome);
    if (outcome.problem.empty()) outcome = write_ ? write_(dir_, file_, data) : writeAtomically(dir_, file_, data);
    return finishSave(outcome, changes_);
}

bool Settings::finishSave(const WriteOutcome& outcome, std::uint64_t changes) {
    if (outcome.problem.empty()) {
        if (changes == changes_) dirty_ = false;  // else something changed while it was on its way
        ++saves_;
        if (failing_) Log::info("settings: saving works again, saved to " + file_.string());
        failing_ = false;
        lastFailure_.reset();
        return true;
    }
    if (!failing_) {
        Log::error("settings: cannot save (" + outcome.problem + "); changes are kept in memory and saving is retried");
        tellPlayer(outcome.reason.empty() ? outcome.problem : outcome.reason);
    }
    failing_ = true;
    lastFailure_ = now();
    return false;
}

// ---- saving in the background -----------------------------------------------------------------

namespace {

// What the frame and the writer thread share. The thread holds it too, so a writer given up
// on at quit (a disk that hangs) can be left running on its own.
struct WriterState {
    struct Job {
        fs::path dir;
        fs::path file;
        std::string data;
        std::uint64_t changes = 0;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> job;  // handed over, not yet written
    bool busy = false;       // a job is handed over or being written
    bool stop = false;
    std::optional<Settings::WriteOutcome> outcome;  // of the last job
    std::uint64_t outcomeChanges = 0;
    Settings::WriteFn write;

    static void run(const std::shared_ptr<WriterState>& self) {
        WriterState& s = *self;
        std::unique_lock lock(s.mutex);
        for (;;) {
            s.wake.wait(lock, [&s] { return s.stop || s.job.has_value(); });
            if (!s.job) return;
            Job j = std::move(*s.job);
            s.job.reset();
            const Settings::WriteFn write = s.write;
            lock.unlock();
            Settings::WriteOutcome result =
                write ? write(j.dir, j.file, j.data) : Settings::writeAtomically(j.dir, j.file, j.data);
            lock.lock();
            s.outcome = std::move(result);
            s.outcomeChanges = j.changes;
            s.busy = false;
            s.wake.notify_all();
        }
    }
};

} // namespace

struct Settings::Writer {
    std::shared_ptr<WriterState> state = std::make_shared<WriterState>();
    std::thread thread{[s = state] { WriterState::run(s); }};
    bool abandoned = false;

    ~Writer() {
        {
            std::lock_guard lock(state->mutex);
            state->stop = true;
        }
        state->wake.notify_all();
        // A thread stuck in a write is left to end by itself, whenever its write returns.
        if (abandoned) thread.detach();
        else thread.join();
    }
};

Settings::Settings() = default;

Settings::~Settings() { flush(); }

void Settings::setWriteForTesting(WriteFn write) {
    write_ = std::move(write);
    if (writer_) {
        std::lock_guard lock(writer_->state->mutex);
        writer_->state->write = write_;
    }
}

void Settings::writeInBackground(bool on) {
    if (on == static_cast<bool>(writer_)) return;
    if (!on) {
        if (!collect(true, Clock::now() + quitWait_)) abandon();
        writer_.reset();
        return;
    }
    writer_ = std::make_unique<Writer>();
    writer_->state->write = write_;
}

bool Settings::saving() const {
    if (!writer_) return false;
    std::lock_guard lock(writer_->state->mutex);
    return writer_->state->busy || writer_->state->outcome.has_value();
}

bool Settings::collect(bool wait, Clock::time_point deadline) {
    if (!writer_) return true;
    WriteOutcome outcome;
    std::uint64_t changes = 0;
    {
        WriterState& s = *writer_->state;
        std::unique_lock lock(s.mutex);
        if (wait && !s.wake.wait_until(lock, deadline, [&s] { return !s.busy; })) return false;
        if (!s.outcome) return true;
        outcome = std::move(*s.outcome);
        s.outcome.reset();
        changes = s.outcomeChanges;
    }
    finishSave(outcome, changes);
    return true;
}

void Settings::abandon() {
    abandoned_ = true;
    const auto ms = quitWait_.count();
    const std::string wait = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    Log::error("settings: a save did not finish within " + wait +
               "; it is given up on so that the game can end, and this run's latest changes may be lost");
    if (writer_) writer_->abandoned = true;
}

bool Settings::saveWanted(bool force) const {
    if (!dirty_ || file_.empty() || readOnly_ || secondary_ || abandoned_) return false;
    return force || !lastFailure_ || now() - *lastFailure_ >= kRetryInterval;
}

bool Settings::writerBusy() const {
    std::lock_guard lock(writer_->state->mutex);
    return writer_->state->busy;
}

bool Settings::handOver() {
    WriteOutcome problem;
    std::string data = prepareSave(problem);
    if (!problem.problem.empty()) {
        finishSave(problem, changes_);
        return false;
    }
    {
        std::lock_guard lock(writer_->state->mutex);
        writer_->state->job = WriterState::Job{dir_, file_, std::move(data), changes_};
        writer_->state->busy = true;
    }
    writer_->state->wake.notify_all();
    return true;
}

void Settings::saveWhenDue(bool force) {
    if (!saveWanted(force)) return;
    if (writer_ && writerBusy()) return;  // the next frame hands this change over
    if (!mayWrite()) return;
    if (!writer_) {
        trySave();
        return;
    }
    handOver();
}

void Settings::endOfFrame() {
    if (abandoned_) return;
    collect(false);
    saveWhenDue(false);
}

void Settings::flush() {
    if (abandoned_) return;
    if (!writer_) {
        saveWhenDue(true);
        return;
    }
    // The quit path: wait for the save on its way, hand over the last changes and wait for
    // them, but never longer than quitWait_ all told.
    const Clock::time_point deadline = Clock::now() + quitWait_;
    if (!collect(true, deadline)) return abandon();
    if (saveWanted(true) && mayWrite() && handOver() && !collect(true, deadline)) abandon();
}

} // namespace tg
