#include "platform/Settings.h"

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

#include <fcntl.h>
#include <unistd.h>

// What happens to the file on disk, case by case:
//
//  - absent: the store starts empty; the first save creates it.
//  - read cleanly: the store starts with its values.
//  - damaged (not JSON, not our shape, a newer version, too big, or some entries of the
//    wrong type): the file is renamed to settings.json.damaged-YYYYMMDD-HHMMSS so a player
//    or a developer can still recover it, and the store starts with whatever entries could
//    be read. Until the rename has succeeded nothing is written over the damaged file.
//  - exists but cannot be read (permissions, an I/O error): nothing is written at all for
//    the rest of this run, and the run plays on defaults held in memory. A file we could
//    not read may hold the player's whole progress; writing this run's values over it would
//    replace that progress with values that started from defaults. Losing one run's changes
//    is the smaller harm. The next start reads the file again, and once it can be read (or
//    has been removed) saving works as usual.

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

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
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

// The file's bytes on disk: temporary file, synced, renamed over the old one, and the
// folder synced so the rename itself survives a power cut. Returns the failure, or empty.
std::string writeAtomically(const fs::path& dir, const fs::path& file, const std::string& data) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create folder " + dir.string() + ": " + ec.message();

    fs::path tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errnoText(("cannot create " + tmp.string()).c_str());

    std::string problem;
    if (!writeAll(fd, data)) problem = errnoText(("cannot write " + tmp.string()).c_str());
    else if (::fsync(fd) != 0) problem = errnoText(("cannot sync " + tmp.string()).c_str());
    if (::close(fd) != 0 && problem.empty()) problem = errnoText(("cannot close " + tmp.string()).c_str());
    if (problem.empty() && std::rename(tmp.c_str(), file.c_str()) != 0)
        problem = errnoText(("cannot rename " + tmp.string() + " to " + file.string()).c_str());
    if (!problem.empty()) {
        ::unlink(tmp.c_str());
        return problem;
    }

    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return errnoText(("cannot open folder " + dir.string()).c_str());
    if (::fsync(dfd) != 0) problem = errnoText(("cannot sync folder " + dir.string()).c_str());
    if (::close(dfd) != 0 && problem.empty()) problem = errnoText(("cannot close folder " + dir.string()).c_str());
    return problem;
}

} // namespace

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
    lastFailure_.reset();
    dir_.clear();
    file_.clear();

    if (dir.empty()) {
        Log::warning("settings: no data folder is known (neither HOME nor a data folder is set); "
                     "settings are kept in memory only and are lost at quit");
        return false;
    }
    dir_ = dir;
    file_ = dir / "settings.json";

    std::error_code createError;
    fs::create_directories(dir_, createError);
    load();
    if (createError && !readOnly_) {
        Log::error("settings: cannot create the data folder " + dir_.string() + ": " + createError.message() +
                   "; playing on with settings in memory, saving is retried");
        failing_ = true;
        lastFailure_ = now();
        openClean_ = false;
    }
    return openClean_;
}

bool Settings::moveAside(std::string_view why, std::string_view outcome) {
    const std::string stem = file_.filename().string() + ".damaged-" + timestamp();
    fs::path target = dir_ / stem;
    std::error_code ec;
    // A name already taken gets a counter; a folder we cannot look into lets the rename
    // below report why.
    for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found && !ec; ++n) {
        if (n > 1000) {
            if (!asidePending_)
                Log::error("settings: " + file_.string() + " " + std::string(why) +
                           ", and no free name was found to move it aside; it is left untouched and not overwritten");
            asidePending_ = true;
            failing_ = true;  // said already: the failed saves that follow need no line of their own
            return false;
        }
        target = dir_ / (stem + "-" + std::to_string(n));
    }
    fs::rename(file_, target, ec);
    if (ec) {
        if (!asidePending_)
            Log::error("settings: " + file_.string() + " " + std::string(why) + ", and it cannot be moved aside (" +
                       ec.message() + "); it is left untouched, and nothing is saved until it can be moved");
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
    const std::uintmax_t size = fs::file_size(file_, ec);
    if (ec) return unreadable(ec.message());
    if (size > kMaxFileBytes) {
        moveAside("is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB", kDefaults);
        changed();
        return;
    }

    std::string text;
    {
        errno = 0;
        std::ifstream in(file_, std::ios::binary);
        if (!in) return unreadable(errno != 0 ? std::strerror(errno) : "cannot open");
        // Never more than the limit, even if the file grew since it was measured.
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        if (in.bad()) return unreadable("read error");
        text.resize(static_cast<std::size_t>(in.gcount()));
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
        moveAside("had " + count(skipped, "unreadable entry", "unreadable entries"),
                  "started with the " + count(values_.size(), "entry", "entries") + " that could be read");
        // The good entries live only in the moved file now; save them under the real name.
        changed();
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

std::string Settings::prepareSave(std::string& problem) {
    if (asidePending_ && !moveAside("was damaged", "saving resumes")) {
        problem = file_.string() + " is damaged and cannot be moved aside";
        return {};
    }
    json entries = json::object();
    for (const auto& [key, value] : values_) {
        if (const int* v = std::get_if<int>(&value)) entries[key] = {{"int", *v}};
        else entries[key] = {{"string", std::get<std::string>(value)}};
    }
    const json doc = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    // Setters admit valid UTF-8 only, so the replacement never changes a value.
    std::string data = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    if (data.size() > kMaxFileBytes) {
        problem = "the settings would take " + std::to_string(data.size()) + " bytes, more than the " +
                  std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB a settings file may hold";
        return {};
    }
    return data;
}

bool Settings::trySave() {
    std::string problem;
    const std::string data = prepareSave(problem);
    if (problem.empty()) problem = writeAtomically(dir_, file_, data);
    return finishSave(problem, changes_);
}

bool Settings::finishSave(const std::string& problem, std::uint64_t changes) {
    if (problem.empty()) {
        if (changes == changes_) dirty_ = false;  // else something changed while it was on its way
        ++saves_;
        if (failing_) Log::info("settings: saving works again, saved to " + file_.string());
        failing_ = false;
        lastFailure_.reset();
        return true;
    }
    if (!failing_)
        Log::error("settings: cannot save (" + problem + "); changes are kept in memory and saving is retried");
    failing_ = true;
    lastFailure_ = now();
    return false;
}

// ---- saving in the background -----------------------------------------------------------------

struct Settings::Writer {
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
    std::optional<std::string> outcome;  // the problem of the last job, empty when it went well
    std::uint64_t outcomeChanges = 0;
    std::thread thread{[this] { run(); }};

    ~Writer() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || job.has_value(); });
            if (!job) return;
            Job j = std::move(*job);
            job.reset();
            lock.unlock();
            std::string problem = writeAtomically(j.dir, j.file, j.data);
            lock.lock();
            outcome = std::move(problem);
            outcomeChanges = j.changes;
            busy = false;
            wake.notify_all();
        }
    }
};

Settings::Settings() = default;

Settings::~Settings() { flush(); }

void Settings::writeInBackground(bool on) {
    if (on == static_cast<bool>(writer_)) return;
    if (!on) {
        collect(true);
        writer_.reset();
        return;
    }
    writer_ = std::make_unique<Writer>();
}

bool Settings::saving() const {
    if (!writer_) return false;
    std::lock_guard lock(writer_->mutex);
    return writer_->busy || writer_->outcome.has_value();
}

void Settings::collect(bool wait) {
    if (!writer_) return;
    std::optional<std::string> outcome;
    std::uint64_t changes = 0;
    {
        std::unique_lock lock(writer_->mutex);
        if (wait) writer_->wake.wait(lock, [this] { return !writer_->busy; });
        if (!writer_->outcome) return;
        outcome = std::move(writer_->outcome);
        writer_->outcome.reset();
        changes = writer_->outcomeChanges;
    }
    finishSave(*outcome, changes);
}

void Settings::saveWhenDue(bool force) {
    if (!dirty_ || file_.empty() || readOnly_) return;
    if (!force && lastFailure_ && now() - *lastFailure_ < kRetryInterval) return;
    if (force || !writer_) {
        trySave();
        return;
    }
    {
        std::lock_guard lock(writer_->mutex);
        if (writer_->busy) return;  // the next frame hands this change over
    }
    std::string problem;
    std::string data = prepareSave(problem);
    if (!problem.empty()) {
        finishSave(problem, changes_);
        return;
    }
    {
        std::lock_guard lock(writer_->mutex);
        writer_->job = Writer::Job{dir_, file_, std::move(data), changes_};
        writer_->busy = true;
    }
    writer_->wake.notify_all();
}

void Settings::endOfFrame() {
    collect(false);
    saveWhenDue(false);
}

void Settings::flush() {
    collect(true);
    saveWhenDue(true);
}

} // namespace tg
