#include "app/core/Record.h"

#include "app/core/FrameStep.h"
#include "app/core/NumberWords.h"
#include "app/core/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/Registry.h"
#include "platform/StateHash.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#ifndef TALLGRASS_VERSION
// Goes unquoted into the "game" line, which readBody accepts with exactly two words, so a version
// given by the build must hold no spaces.
#define TALLGRASS_VERSION "0"
#endif

namespace tg {

namespace {

constexpr const char* kMagic = "tallgrass-record";
/// Larger files are no record this game wrote (an hour of play is a few megabytes).
constexpr std::uintmax_t kMaxRecordBytes = 512u * 1024u * 1024u;

/// A float as the fewest digits that read back to the same float.
std::string number(float v) {
    char buf[32];
    // 0.5 stops at six digits as "0.5", while the float nearest 1/3 needs eight, "0.33333334".
    // Nine are enough for any finite float.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

/// A name or path bare when it reads back as one word, else in double quotes.
std::string word(const std::string& s) {
    // An empty name has to be quoted, as bare it would leave no word on the line and shift the
    // values after it.
    bool bare = !s.empty() && s[0] != '"' && s[0] != '#';
    // The cast matters for bytes above 127: as a negative char they are outside what isspace
    // accepts.
    for (char c : s)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\\') bare = false;
    return bare ? s : quoteString(s);
}

// These letters are the ones readItems accepts for a touch.
const char* phaseName(Touch::Phase p) {
    switch (p) {
    case Touch::Phase::Began: return "b";
    case Touch::Phase::Moved: return "m";
    case Touch::Phase::Ended: return "e";
    }
    return "b";
}

bool parseHash(const std::string& s, std::uint64_t& out) {
    // The fixed length catches a hash that lost digits, which would otherwise still parse as a
    // smaller number.
    if (s.size() != 16) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(s.c_str(), &end, 16);
    return errno == 0 && end && *end == '\0';
}

/// Reads the items of one frame line; false with `error` set.
bool readItems(const std::vector<std::string>& w, std::size_t at, float frameTime, RecordedFrame& f,
               std::string& error) {
    // The default for a frame without a dt item; frameItems leaves dt out when it equals the frame
    // time.
    f.dt = frameTime;
    // Must pass before the values behind `at` are touched. With "look" at word 2, need(2) asks for
    // w[4], so the line must have at least five words.
    auto need = [&](std::size_t n) {
        if (at + n < w.size()) return true;
        error = w[at] + " wants " + std::to_string(n) + (n == 1 ? " value" : " values");
        return false;
    };
    auto floatAt = [&](std::size_t i, float& out) {
        if (parseFloat(w[i], out)) return true;
        error = w[at] + ": not a number: " + w[i];
        return false;
    };
    Input& in = f.input;
    // Each branch moves `at` past its item and that item's values: 1 for "fire", 3 for "look", 5
    // for "touch". A new branch that forgets this would loop forever. A repeated "look" or "dt"
    // overwrites the earlier one, while touches add up.
    while (at < w.size()) {
        const std::string& item = w[at];
        if (item == "dt") {
            if (!need(1) || !floatAt(at + 1, f.dt)) return false;
            if (f.dt < 0.f || f.dt > 10.f) {
                error = "dt out of range: " + w[at + 1];
                return false;
            }
            at += 2;
        } else if (item == "key") {
            if (!need(1)) return false;
            // Undoes the quoting that word() may have added.
            in.pressed.insert(unquoteScriptWord(w[at + 1]));
            at += 2;
        } else if (item == "look" || item == "move") {
            Vec2 v;
            if (!need(2) || !floatAt(at + 1, v.x) || !floatAt(at + 2, v.y)) return false;
            (item == "look" ? in.look : in.move) = v;
            at += 3;
        } else if (item == "fire") {
            in.fire = true;
            at += 1;
        } else if (item == "zoom") {
            long step;
            if (!need(1)) return false;
            if (!parseLong(w[at + 1], step) || (step != 1 && step != -1)) {
                error = "zoom steps by +1 or -1, got " + w[at + 1];
                return false;
            }
            in.zoomStep = static_cast<int>(step);
            at += 2;
        } else if (item == "touch") {
            long id;
            Touch t;
            if (!need(4)) return false;
            const std::string& ph = w[at + 2];
            // The bounds on the id keep the later cast from long to int within range.
            if (!parseLong(w[at + 1], id) || id < -1000000 || id > 1000000 || (ph != "b" && ph != "m" && ph != "e")) {
                error = "touch wants an id, b, m or e, and a position";
                return false;
            }
            if (!floatAt(at + 3, t.position.x) || !floatAt(at + 4, t.position.y)) return false;
            t.id = static_cast<int>(id);
            t.phase = ph == "b" ? Touch::Phase::Began : ph == "m" ? Touch::Phase::Moved : Touch::Phase::Ended;
            in.touches.push_back(t);
            at += 5;
        } else if (item == "press" || item == "aim") {
            if (!need(1)) return false;
            const std::string path = unquoteScriptWord(w[at + 1]);
            if (item == "press") in.press(path);
            else in.aim(path);
            at += 2;
        } else if (item == "slide") {
            float v;
            if (!need(2) || !floatAt(at + 2, v)) return false;
            in.slide(unquoteScriptWord(w[at + 1]), v);
            at += 3;
        } else if (item == "zoomto") {
            long step;
            if (!need(1)) return false;
            // The upper bound keeps the cast to int exact, and negative steps are refused.
            if (!parseLong(w[at + 1], step) || step < 0 || step > 1000) {
                error = "zoomto takes a step from 0, got " + w[at + 1];
                return false;
            }
            in.zoomTo(static_cast<int>(step));
            at += 2;
        } else if (item == "closead") {
            // This kind carries no path or value, and frameItems writes the bare word for it.
            in.actions.push_back({InputAction::Kind::CloseAd, {}, 0.f});
            at += 1;
        } else {
            // An unknown item cannot be skipped: how many values follow it is not known, so the
            // start of the next item cannot be found.
            error = "unknown input " + item;
            return false;
        }
    }
    return true;
}

/// Reads the lines after the first; false with `error` set to "LINE: what".
bool readBody(std::istream& in, Record& r, std::string& error) {
    std::string line;
    int lineNo = 1;
    bool haveStart = false, haveSeed = false, haveFrameTime = false;
    long lastFrame = -1;
    auto fail = [&](const std::string& what) {
        error = std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A last line without its newline was being written when the run stopped.
        if (in.eof() && !r.ended) break;
        // The file is opened in binary, so line ends of the \r\n kind keep their \r until it is
        // dropped here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comes before the blank-line test, so even an empty line after the end line is an error.
        if (r.ended) return fail("nothing may follow the end line");
        const auto w = splitScriptWords(line);
        if (w.empty()) continue;
        const std::string& what = w[0];
        // Header lines count only before the first frame or check. Later ones match no branch
        // below and fail as unknown lines, so a start or seed cannot change halfway through a
        // record.
        const bool header = r.frames.empty() && r.checks.empty();
        if (what == "game" && header && w.size() == 2) {
            r.game = unquoteScriptWord(w[1]);
        } else if (what == "seed" && header && w.size() == 2) {
            errno = 0;
            char* end = nullptr;
            r.seed = std::strtoull(w[1].c_str(), &end, 10);
            // strtoull takes "-1" and wraps it to a huge number, hence the separate test for the
            // minus sign.
            if (errno || !end || *end || w[1][0] == '-') return fail("seed is a whole number, got " + w[1]);
            haveSeed = true;
        } else if (what == "frame-time" && header && w.size() == 2) {
            if (!parseFloat(w[1], r.frameTime) || r.frameTime <= 0.f || r.frameTime > 10.f)
                return fail("frame-time is seconds above 0, got " + w[1]);
            haveFrameTime = true;
        } else if (what == "start" && header && !haveStart) {
            // Both forms are tried in full, with missions 1 to 20 and weapons 0 to 4. A second
            // start line fails as an unknown line because of haveStart.
            long m = 0, wpn = 0;
            if (w.size() == 4 && w[1] == "mission" && parseLong(w[2], m) && parseLong(w[3], wpn) && m >= 1 && m <= 20 &&
                wpn >= 0 && wpn <= 4) {
                r.start = {RecordStart::Kind::Mission, {}, static_cast<int>(m), static_cast<int>(wpn)};
            } else if (w.size() == 3 && w[1] == "scene") {
                r.start = {RecordStart::Kind::Scene, unquoteScriptWord(w[2]), 0, 0};
            } else {
                return fail("start is \"mission N WEAPON\" or \"scene NAME\"");
            }
            haveStart = true;
        } else if (what == "setting" && header && w.size() == 3) {
            RecordSetting s;
            s.key = unquoteScriptWord(w[1]);
            long v;
            // The quotes decide the type: "15" in quotes becomes a string setting, a bare 15 a
            // number.
            if (w[2].size() >= 2 && w[2].front() == '"' && w[2].back() == '"') {
                s.isString = true;
                s.text = unquoteScriptWord(w[2]);
            } else if (parseLong(w[2], v) && v >= -2147483648L && v <= 2147483647L) {
                s.number = static_cast<int>(v);
            } else {
                return fail("a setting is a whole number or a string in double quotes, got " + w[2]);
            }
            r.settings.push_back(std::move(s));
        } else if (what == "f" && w.size() >= 2) {
            // readItems needs the frame time as its default dt, so the header has to be complete
            // before the first frame.
            if (!haveStart || !haveSeed || !haveFrameTime) return fail("a frame before the seed, frame time and start");
            RecordedFrame f;
            // Indexes must rise strictly but may skip: after frame 12 the next line may be frame
            // 15, and 13 and 14 had no input. lastFrame begins at -1 so that frame 0 is accepted.
            // Playback::next relies on this order.
            if (!parseLong(w[1], f.index) || f.index <= lastFrame || f.index > 1000000000L)
                return fail("frames go up from 0, got " + w[1]);
            std::string why;
            if (!readItems(w, 2, r.frameTime, f, why)) return fail(why);
            lastFrame = f.index;
            r.frames.push_back(std::move(f));
        } else if ((what == "check" || what == "end") && w.size() == 3) {
            // For a check this is a frame's index, for the end line a count of frames. A count is
            // one more than the last index, which is why the limit is one above that for frames.
            long n;
            std::uint64_t h;
            if (!parseLong(w[1], n) || n < 0 || n > 1000000001L || !parseHash(w[2], h))
                return fail(what + " wants a frame and a hash of 16 hexadecimal digits");
            if (what == "check") {
                // The map would silently replace a repeated key, so order and duplicates are
                // tested before storing.
                if (!r.checks.empty() && n <= r.checks.rbegin()->first) return fail("checks go up");
                r.checks[n] = h;
            } else {
                r.ended = true;
                r.frameCount = n;
                r.endHash = h;
            }
        } else {
            return fail("unknown line: " + what);
        }
    }
    if (!haveStart || !haveSeed || !haveFrameTime) return fail("the record has no seed, frame time or start");
    if (!r.ended) {
        // Without an end line the length comes from what was written. If the last frame line is 57
        // and the last check 59, the run had at least 60 frames.
        r.frameCount = lastFrame + 1;
        if (!r.checks.empty()) r.frameCount = std::max(r.frameCount, r.checks.rbegin()->first + 1);
    }
    // With an end line of 60 the highest index allowed is 59, for frames and checks alike.
    if (lastFrame >= r.frameCount) return fail("a frame after the end");
    if (!r.checks.empty() && r.checks.rbegin()->first >= r.frameCount) return fail("a check after the end");
    return true;
}

} // namespace

// Values at their defaults are left out, so a frame with no input and the usual dt gives an empty
// string, and the recorder writes no line for it.
std::string frameItems(const Input& in, float dt, float frameTime) {
    std::string s;
    auto add = [&](const std::string& item) {
        if (!s.empty()) s += ' ';
        s += item;
    };
    // An exact comparison is right here: a dt that differs in its last bit must be kept for the
    // replay to take the same step.
    if (dt != frameTime) add("dt " + number(dt));
    for (const std::string& k : in.pressed) add("key " + word(k));
    if (in.look != Vec2(0)) add("look " + number(in.look.x) + " " + number(in.look.y));
    if (in.move != Vec2(0)) add("move " + number(in.move.x) + " " + number(in.move.y));
    if (in.fire) add("fire");
    // Only the sign is kept, matching the +1 or -1 that readItems accepts.
    if (in.zoomStep != 0) add(in.zoomStep > 0 ? "zoom 1" : "zoom -1");
    for (const Touch& t : in.touches)
        add("touch " + std::to_string(t.id) + " " + phaseName(t.phase) + " " + number(t.position.x) + " " +
            number(t.position.y));
    for (const InputAction& a : in.actions) switch (a.kind) {
        case InputAction::Kind::Press: add("press " + word(a.path)); break;
        case InputAction::Kind::Slide: add("slide " + word(a.path) + " " + number(a.value)); break;
        case InputAction::Kind::Aim: add("aim " + word(a.path)); break;
        case InputAction::Kind::Zoom: add("zoomto " + std::to_string(static_cast<int>(a.value))); break;
        case InputAction::Kind::CloseAd: add("closead"); break;
        }
    return s;
}

bool readRecord(const std::string& path, Record& out, std::string& error) {
    std::string text, why;
    if (!readRegularFile(path, kMaxRecordBytes, text, why)) {
        error = path + ": " + why;
        return false;
    }
    std::istringstream in(std::move(text));
    std::string first;
    std::getline(in, first);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    const auto w = splitScriptWords(first);
    if (w.size() != 2 || w[0] != kMagic) {
        error = path + ": not a Tallgrass record";
        return false;
    }
    long version;
    if (!parseLong(w[1], version) || version != kRecordVersion) {
        error = path + ": a record of version " + w[1] + "; this game plays version " + std::to_string(kRecordVersion);
        return false;
    }
    Record r;
    why.clear();
    if (!readBody(in, r, why)) {
        error = path + ":" + why + " (the record is damaged)";
        return false;
    }
    out = std::move(r);
    return true;
}

// ---- the recorder -------------------------------------------------------------------------

bool Recorder::open(const std::string& path, const Engine& engine, std::uint64_t seed, float frameTime,
                    const RecordStart& start, std::string& error) {
    if (std::string why; !mayWriteFile(path, why)) {
        error = "--record: " + path + " " + why;
        return false;
    }
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "--record: cannot write " + path;
        return false;
    }
    path_ = path;
    frameTime_ = frameTime;
    line(std::string(kMagic) + " " + std::to_string(kRecordVersion));
    line(std::string("game ") + TALLGRASS_VERSION);
    line("seed " + std::to_string(seed));
    line("frame-time " + number(frameTime));
    if (start.kind == RecordStart::Kind::Mission)
        line("start mission " + std::to_string(start.mission) + " " + std::to_string(start.weapon));
    else line("start scene " + word(start.scene));
    auto& settings = const_cast<Engine&>(engine).settings();
    for (const std::string& key : settings.keys())
        if (auto v = settings.printable(key)) line("setting " + quoteString(key) + " " + *v);
    if (!out_) {
        error = "--record: cannot write " + path;
        return false;
    }
    return true;
}

// After the first failure nothing more is written, so the file has no lines following a gap, and
// the message is printed once.
void Recorder::line(const std::string& text) {
    if (failed_) return;
    // Each line goes out whole and at once: a run that stops leaves its record up to there.
    out_ << text << '\n';
    out_.flush();
    if (!out_) {
        failed_ = true;
        std::fprintf(stderr, "tallgrass: the record %s could not be written on; it stops here\n", path_.c_str());
    }
}

void Recorder::attach(FrameStep& step) {
    // Both callbacks capture `this` and replace what the step held before, so the recorder must
    // stay alive and in place while the step runs. Here frames_ is still the index of the current
    // frame.
    step.onInput = [this](const Input& in, float dt) {
        const std::string items = frameItems(in, dt, frameTime_);
        if (!items.empty()) line("f " + std::to_string(frames_) + " " + items);
    };
    step.onDone = [this](const Engine& engine) {
        ++frames_;
        // frames_ is now a count. After 60 frames it is 60 and the check is written for index 59,
        // the number Playback::afterFrame looks up.
        if (frames_ % kCheckEvery == 0) line("check " + std::to_string(frames_ - 1) + " " + hashText(stateHash(engine)));
    };
}

void Recorder::finish(const Engine& engine) {
    // Makes a second call, or a call when no record was opened, do nothing.
    if (finished_ || !out_.is_open()) return;
    finished_ = true;
    line("end " + std::to_string(frames_) + " " + hashText(stateHash(engine)));
    out_.close();
}

} // namespace tg
