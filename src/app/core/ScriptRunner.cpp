#include "app/core/ScriptRunner.h"

#include "app/core/FrameStep.h"
#include "app/core/NumberWords.h"

#include "platform/FileRead.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/StateHash.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Visibility.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

namespace tg {

// A quote opens a quoted word only where a word begins; inside a bare word it is an ordinary
// character. No word returned is empty, so callers may look at words[0][0] once they know the list
// is not empty.
std::vector<std::string> splitScriptWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            w += line[i++];
            while (i < line.size() && line[i] != '"') {
                // An escaped character is copied along with its backslash, so \" does not end the
                // word. The backslash stays in because set and printed search the raw line for
                // text exactly as written; unquoteScriptWord drops it later.
                if (line[i] == '\\' && i + 1 < line.size()) w += line[i++];
                w += line[i++];
            }
            // At the end of the line there may be no closing quote, and the word is then whatever
            // was read. After a closing quote a new word can start without a blank: "a"b gives "a"
            // and b.
            if (i < line.size()) w += line[i++];
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

// Takes the quotes off only when both are there; a lone quote character is shorter than two and
// comes back unchanged.
std::string unquoteScriptWord(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            // The bound keeps the closing quote from being taken as an escaped character. For the
            // four characters "a\" the backslash is at index 2, and 2 + 2 is not below 4, so it is
            // kept and the result is a\.
            if (s[i] == '\\' && i + 2 < s.size()) ++i;
            out += s[i];
        }
        return out;
    }
    return s;
}

namespace {

/// Lines about a script quote at most this much of what it wrote, and are at most
/// kLongestSaid long: a script line may be any length, what is said of it is not.
constexpr std::size_t kMostQuoted = 80;
constexpr std::size_t kLongestSaid = 200;
/// A script is a few hundred lines; the limit only keeps a file that never ends (or one of
/// gigabytes) from being read into memory whole.
constexpr std::uintmax_t kMaxScriptBytes = 64u * 1024u * 1024u;

/// The first `most` bytes of `text`, not cut inside a letter.
std::string firstOf(const std::string& text, std::size_t most) {
    if (text.size() <= most) return text;
    // In UTF-8 the bytes after a letter's first have the form 10xxxxxx. If the first byte to be
    // dropped is one of these, the cut moves back to the letter's first byte: a three-byte letter
    // starting at byte 79, with `most` 80, gives a cut at 79 and drops the letter entirely.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

/// A word of the script as a line about it quotes it.
std::string shown(const std::string& written) {
    if (written.size() <= kMostQuoted) return written;
    return firstOf(written, kMostQuoted) + "... (" + std::to_string(written.size()) + " characters)";
}

} // namespace

// Without a stepFrame hook the runner makes its own FrameStep, and the hook is a lambda holding
// `this`. That pointer stays good because the unique_ptr member and the declared destructor leave
// the class neither copyable nor movable.
ScriptRunner::ScriptRunner(Engine& engine, float fps, Hooks hooks, std::ostream& out)
    : engine_(engine), fps_(fps), hooks_(std::move(hooks)), out_(out) {
    if (!hooks_.stepFrame) {
        ownStep_ = std::make_unique<FrameStep>(engine_);
        hooks_.stepFrame = [this](const Input& in) { ownStep_->run(in, 1.f / fps_); };
    }
    // log-print starts from here, so lines logged before the runner was made are not shown.
    logMark_ = Log::lines().size();
}

// Defined here, where FrameStep is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::runFile(const std::string& path) {
    std::string text, why;
    if (!readRegularFile(path, kMaxScriptBytes, text, why)) {
        out_ << path << ": " << why << "\n";
        return 2;
    }
    return runText(text, path);
}

// Only the file name and line number start afresh here. failed_ and next_ carry over, so a second
// text on the same runner keeps an earlier failed expectation and any input not yet played.
int ScriptRunner::runText(const std::string& text, const std::string& fileName) {
    file_ = fileName;
    std::istringstream in(text);
    std::string line;
    lineNo_ = 0;
    while (std::getline(in, line)) {
        ++lineNo_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            runLine(line);
        } catch (const Stop& s) {
            // Held short also where a loader's or a field's own words quote the script.
            const std::string said = s.message.size() <= kLongestSaid ? s.message : firstOf(s.message, kLongestSaid) + "...";
            out_ << file_ << ":" << lineNo_ << ": " << said << "\n";
            out_.flush();
            return 2;
        }
        // A quit, asked for by a command or during a frame, ends the script without an error: the
        // status still depends on the expectations checked so far.
        if (engine_.quitRequested()) break;
    }
    out_.flush();
    return failed_ ? 1 : 0;
}

// Reports failure through `error` rather than by throwing, which lets set() pass it on as a
// lookup; object() is the form that stops the script.
SceneObject* ScriptRunner::resolve(const std::string& path, std::string& error) const {
    Scene* scene = engine_.scene();
    if (!scene) {
        error = "no scene is loaded";
        return nullptr;
    }
    if (path.empty()) {
        error = "empty path";
        return nullptr;
    }
    if (path[0] == '/') {
        SceneObject* o = scene->findPath(path);
        if (!o) error = "no object " + shown(path);
        return o;
    }
    if (path[0] == '@' || path[0] == '#') {
        const std::size_t slash = path.find('/');
        // For "@Gun/Barrel" the slash is at 4, so the head is the 3 characters from 1, "Gun", and
        // the rest from 5, "Barrel", is looked up below the object found. Without a slash the head
        // is everything after the first character.
        const std::string head = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        SceneObject* base = nullptr;
        if (path[0] == '#') {
            base = engine_.findWithTag(head);
        } else {
            // Checked first so that a misspelt class is told apart from a known one that no active
            // object has at the moment.
            if (!Registry::find(head)) {
                error = "unknown component " + shown(head);
                return nullptr;
            }
            for (Component* c : engine_.liveComponents())
                if (c && !c->destroyed() && c->classInfo().isA(head) && c->object().activeInTree()) {
                    // The first match in the engine's own order wins, so with several such objects
                    // the result depends on that order.
                    base = &c->object();
                    break;
                }
        }
        if (!base) {
            error = std::string("no active object ") + (path[0] == '#' ? "tagged " : "with ") + shown(head);
            return nullptr;
        }
        // Being active is asked of the base alone; no such test is made here for the child after
        // the slash, nor for a "/" path.
        if (slash == std::string::npos) return base;
        SceneObject* o = base->find(path.substr(slash + 1));
        if (!o) error = "no object " + shown(path);
        return o;
    }
    error = "a path starts with /, @ or #: " + shown(path);
    return nullptr;
}

SceneObject& ScriptRunner::object(const std::string& path) {
    std::string err;
    SceneObject* o = resolve(path, err);
    if (!o) throw Stop{err};
    return *o;
}

// Object, class and component are checked in turn, so each kind of mistake has its own message.
Component& ScriptRunner::component(const std::string& path, const std::string& cls) {
    SceneObject& o = object(path);
    if (!Registry::find(cls)) throw Stop{"unknown component " + shown(cls)};
    Component* c = o.get(cls);
    if (!c) throw Stop{shown(path) + " has no " + shown(cls)};
    return *c;
}

// The collected input goes to the first frame alone: "key r" then "frames 3" presses r in one
// frame and leaves two without input. With a count of 0 nothing is played and next_ keeps waiting.
void ScriptRunner::frames(long count) {
    for (long i = 0; i < count && !engine_.quitRequested(); ++i) {
        hooks_.stepFrame(next_);
        next_ = Input{};
    }
}

void ScriptRunner::printed(const std::vector<std::string>& words, std::size_t printedWords, const std::string& label,
                           const std::string& value) {
    // The value is written before the expectation is looked at, so it is in the output even when
    // the rest of the line stops the script.
    out_ << label << value << "\n";
    if (words.size() == printedWords) return;
    // The "==" has to be a word of its own: "== 1" is an expectation, "==1" stops the script.
    if (words[printedWords] != "==") throw Stop{"expected == after the print command, got " + shown(words[printedWords])};
    // The expected value is the rest of the line after "==", as written.
    const std::size_t at = rawLine_.find("==");
    std::string want = rawLine_.substr(at + 2);
    const std::size_t b = want.find_first_not_of(" \t");
    want = b == std::string::npos ? std::string() : want.substr(b);
    while (!want.empty() && std::isspace(static_cast<unsigned char>(want.back()))) want.pop_back();
    // Compares text, not numbers: 1.0 does not match a value printed as 1. A mismatch is noted and
    // the script goes on.
    if (want != value) {
        out_ << file_ << ":" << lineNo_ << ": expected " << shown(want) << ", got " << value << "\n";
        failed_ = true;
    }
}

// The order of the tests decides the type: 5 becomes an int, 5.0 a float, /Root an object. A word
// in quotes fails all these tests, so "5" and "/Root" in quotes stay strings.
Value ScriptRunner::parseArg(const std::string& text) {
    long l;
    double d;
    if (text == "true") return Value(true);
    if (text == "false") return Value(false);
    if (parseLong(text, l)) {
        // A long can be wider than an int, so the range is checked before the cast could change
        // the value.
        if (l < -2147483648L || l > 2147483647L) throw Stop{"argument out of range for a 32-bit whole number: " + shown(text)};
        return Value(static_cast<int>(l));
    }
    if (parseDouble(text, d)) return Value(static_cast<float>(d));
    if (!text.empty() && (text[0] == '/' || text[0] == '@' || text[0] == '#')) return Value(&object(text));
    return Value(unquoteScriptWord(text));
}

// Built on the first call and shared by all runners. The word counts include the command's name. A
// maximum of 0 means no upper limit: prints need it for an expectation, and set because its value
// may contain blanks.
const std::vector<ScriptRunner::Command>& ScriptRunner::commands() {
    using S = ScriptRunner;
    static const std::vector<Command> table = {
        {"load", "load SCENE", 2, 2, &S::load},
        {"frames", "frames N", 2, 2, &S::framesCommand},
        {"seconds", "seconds S", 2, 2, &S::secondsCommand},
        {"key", "key NAME", 2, 2, &S::key},
        {"press", "press PATH", 2, 2, &S::press},
        {"slide", "slide PATH VALUE", 3, 3, &S::slide},
        {"aim", "aim PATH", 2, 2, &S::aim},
        {"fire", "fire", 1, 1, &S::fire},
        {"zoom", "zoom N", 2, 2, &S::zoom},
        {"call", "call PATH COMPONENT OPERATION [ARG]", 4, 5, &S::call},
        {"set", "set PATH COMPONENT FIELD VALUE", 5, 0, &S::set},
        {"print", "print PATH COMPONENT FIELD", 4, 0, &S::print},
        {"print-static", "print-static CLASS FIELD", 3, 0, &S::printStatic},
        {"print-text", "print-text PATH", 2, 0, &S::printText},
        {"print-active", "print-active PATH", 2, 0, &S::printActive},
        {"print-drawn", "print-drawn PATH", 2, 0, &S::printDrawn},
        {"print-position", "print-position PATH", 2, 0, &S::printPosition},
        {"print-time", "print-time", 1, 0, &S::printTime},
        {"print-scene", "print-scene", 1, 0, &S::printScene},
        {"pref-print", "pref-print KEY", 2, 0, &S::prefPrint},
        {"pref-set-int", "pref-set-int KEY V", 3, 3, &S::prefSetInt},
        {"pref-set-str", "pref-set-str KEY V", 3, 3, &S::prefSetStr},
        {"print-hash", "print-hash", 1, 0, &S::printHash},
        {"log-print", "log-print", 1, 0, &S::logPrint},
        {"screenshot", "screenshot FILE", 2, 0, &S::screenshot},
    };
    return table;
}

void ScriptRunner::runLine(const std::string& line) {
    rawLine_ = line;
    const auto words = splitScriptWords(line);
    // '#' marks a comment only at the start of the first word; further on it begins a tag path.
    if (words.empty() || words[0][0] == '#') return;
    for (const Command& c : commands()) {
        if (words[0] != c.name) continue;
        if (words.size() < c.minWords) throw Stop{std::string("usage: ") + c.usage};
        if (c.maxWords && words.size() > c.maxWords) throw Stop{"unexpected words after " + shown(words[0])};
        (this->*c.run)(words);
        return;
    }
    throw Stop{"unknown command " + shown(words[0])};
}

// ---- the commands ---------------------------------------------------------------------------

void ScriptRunner::load(const std::vector<std::string>& w) {
    if (!engine_.loadSceneNow(w[1])) {
        const auto& lines = Log::lines();
        // The last log line is added as the likely reason for the failed load.
        throw Stop{"cannot load scene " + shown(w[1]) + (lines.empty() ? std::string() : ": " + lines.back())};
    }
}

void ScriptRunner::framesCommand(const std::vector<std::string>& w) {
    long n;
    if (!parseLong(w[1], n) || n < 0) throw Stop{"frames takes a whole number of frames, got " + shown(w[1])};
    frames(n);
}

void ScriptRunner::secondsCommand(const std::vector<std::string>& w) {
    double s;
    // The upper limit also keeps the product below small enough for lround at ordinary frame
    // rates.
    if (!parseDouble(w[1], s) || s < 0 || s > 1e6) throw Stop{"seconds takes a number of seconds up to 1000000, got " + shown(w[1])};
    // Rounds to the nearest frame: at 30 frames a second 0.5 gives 15, and 0.01 gives 0.3, so no
    // frame runs.
    frames(std::lround(s * fps_));
}

void ScriptRunner::key(const std::vector<std::string>& w) {
    std::string k = w[1];
    // Names are kept in lower case, so R and r are the same key. The cast is needed because
    // tolower is undefined for negative char values.
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    next_.pressed.insert(k);
}

void ScriptRunner::press(const std::vector<std::string>& w) {
    SceneObject& o = object(w[1]);
    Button* b = o.get<Button>();
    // Checked now, while the press itself waits for the next frame, so a script learns at this
    // line that the button cannot be used.
    if (!b || !b->pressable()) throw Stop{"no active, interactable button at " + shown(w[1])};
    next_.press(uniquePath(o));
}

void ScriptRunner::slide(const std::vector<std::string>& w) {
    SceneObject& o = object(w[1]);
    Slider* s = o.get<Slider>();
    double v;
    if (!s || !s->movable()) throw Stop{"no active, interactable slider at " + shown(w[1])};
    if (!parseDouble(w[2], v)) throw Stop{"slide takes a number, got " + shown(w[2])};
    next_.slide(uniquePath(o), static_cast<float>(v));
}

void ScriptRunner::aim(const std::vector<std::string>& w) {
    if (!PlayerController::active(engine_)) throw Stop{"there is no player to aim with"};
    next_.aim(uniquePath(object(w[1])));
}

void ScriptRunner::fire(const std::vector<std::string>&) {
    if (!PlayerController::active(engine_)) throw Stop{"there is no player to aim with"};
    next_.fire = true;  // pressed in the next frame, as a click would be
}

void ScriptRunner::zoom(const std::vector<std::string>& w) {
    PlayerController* player = PlayerController::active(engine_);
    if (!player) throw Stop{"there is no player to aim with"};
    Gun* gun = player->object().getInChildren<Gun>(true);
    if (!gun) throw Stop{"the player has no gun to zoom"};
    // Must come before the last step is worked out, since an empty list would give -1. With three
    // steps `last` is 2 and 0 to 2 are accepted.
    if (gun->zoomSteps.empty()) throw Stop{"the player's gun has no zoom steps"};
    const long last = static_cast<long>(gun->zoomSteps.size()) - 1;
    long step;
    if (!parseLong(w[1], step) || step < 0 || step > last)
        throw Stop{"zoom takes a step from 0 to " + std::to_string(last) + ", got " + shown(w[1])};
    next_.zoomTo(static_cast<int>(step));
}

void ScriptRunner::call(const std::vector<std::string>& w) {
    Component& c = component(w[1], w[2]);
    // Tested before the argument is parsed, so an unknown operation is named first. Without ARG
    // the operation gets a default-made Value.
    if (!c.classInfo().operation(w[3])) throw Stop{shown(w[2]) + " has no operation " + shown(w[3])};
    c.call(w[3], w.size() > 4 ? parseArg(w[4]) : Value());
}

void ScriptRunner::set(const std::vector<std::string>& w) {
    Component& c = component(w[1], w[2]);
    if (!c.classInfo().field(w[3])) throw Stop{shown(w[2]) + " has no field " + shown(w[3])};
    // The value is the rest of the line: JSON when it parses as JSON, else a plain string.
    std::size_t pos = 0;
    // Each search starts where the previous word ended, so a repeated name is not found too early.
    // In "set /Gun Gun ammo 5" the position goes 3, 8, 12, 17, which leaves " 5". This relies on
    // the words keeping their quotes and backslashes as written.
    for (std::size_t i = 0; i < 4; ++i) pos = rawLine_.find(w[i], pos) + w[i].size();
    std::string text = rawLine_.substr(pos);
    text.erase(0, text.find_first_not_of(" \t"));
    // With false as the last argument the parser returns a discarded value instead of throwing. So
    // 5 is a number and [1, 2] an array, while hello fails to parse and is taken as a string, with
    // any blanks at its end.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) j = text;
    LoadContext ctx;
    ctx.engine = &engine_;
    // Lets object paths in the value use the script's forms, @ and # included. The error text is
    // dropped here and a failed lookup gives nullptr.
    ctx.resolve = [this](const std::string& p) {
        std::string e;
        return resolve(p, e);
    };
    try {
        SceneLoader::setField(c, w[3], j, ctx);
    } catch (const SceneError& e) {
        // Turned into Stop because runText catches nothing else; the field is named in front of
        // the loader's words.
        throw Stop{shown(w[2]) + "." + shown(w[3]) + ": " + e.what()};
    }
}

void ScriptRunner::print(const std::vector<std::string>& w) {
    Component& c = component(w[1], w[2]);
    const FieldInfo* f = c.classInfo().field(w[3]);
    if (!f) throw Stop{shown(w[2]) + " has no field " + shown(w[3])};
    printed(w, 4, w[1] + " " + w[2] + " " + w[3] + " = ", f->print(c));
}

void ScriptRunner::printStatic(const std::vector<std::string>& w) {
    if (!Registry::find(w[1])) throw Stop{"unknown component " + shown(w[1])};
    const FieldInfo* f = findStaticField(w[1], w[2]);
    if (!f) throw Stop{shown(w[1]) + " has no static field " + shown(w[2])};
    // A static field ignores the component it is read through.
    const Component anyComponent;
    printed(w, 3, w[1] + "." + w[2] + " = ", f->print(anyComponent));
}

void ScriptRunner::printText(const std::vector<std::string>& w) {
    Text* t = object(w[1]).get<Text>();
    if (!t) throw Stop{shown(w[1]) + " has no Text"};
    printed(w, 2, w[1] + " text = ", quoteString(t->text));
}

void ScriptRunner::printActive(const std::vector<std::string>& w) {
    // Reports the object's own switch, whereas an @ path asks for activeInTree, so the two can
    // differ for the same object.
    printed(w, 2, w[1] + " active = ", object(w[1]).activeSelf() ? "true" : "false");
}

void ScriptRunner::printDrawn(const std::vector<std::string>& w) {
    printed(w, 2, w[1] + " drawn = ", isDrawn(object(w[1])) ? "true" : "false");
}

void ScriptRunner::printPosition(const std::vector<std::string>& w) {
    printed(w, 2, w[1] + " position = ", printVec3(object(w[1]).position()));
}

void ScriptRunner::printTime(const std::vector<std::string>& w) {
    printed(w, 1, "timeScale = ", printFloat(engine_.time().timeScale));
}

void ScriptRunner::printScene(const std::vector<std::string>& w) {
    printed(w, 1, "scene = ", quoteString(engine_.sceneName()));
}

void ScriptRunner::printHash(const std::vector<std::string>& w) {
    printed(w, 1, "hash = ", hashText(stateHash(engine_)));
}

void ScriptRunner::prefPrint(const std::vector<std::string>& w) {
    const auto p = engine_.settings().printable(w[1]);
    // A missing key prints without "=", as "KEY absent", and can still be expected with "==
    // absent".
    if (p) printed(w, 2, w[1] + " = ", *p);
    else printed(w, 2, w[1] + " ", "absent");
}

void ScriptRunner::prefSetInt(const std::vector<std::string>& w) {
    long v;
    if (!parseLong(w[2], v) || v < -2147483648L || v > 2147483647L)
        throw Stop{"pref-set-int takes a 32-bit whole number, got " + shown(w[2])};
    engine_.settings().setInt(w[1], static_cast<int>(v));
}

void ScriptRunner::prefSetStr(const std::vector<std::string>& w) {
    // The quotes come off here, so a string with blanks can be given as one quoted word.
    engine_.settings().setString(w[1], unquoteScriptWord(w[2]));
}

void ScriptRunner::logPrint(const std::vector<std::string>&) {
    const auto& lines = Log::lines();
    // If the log now has fewer lines than were already shown, the mark no longer fits and printing
    // starts again from its first line.
    if (logMark_ > lines.size()) logMark_ = 0;
    for (std::size_t i = logMark_; i < lines.size(); ++i) out_ << "log: " << lines[i] << "\n";
    logMark_ = lines.size();
}

void ScriptRunner::screenshot(const std::vector<std::string>& w) {
    std::string err;
    // Calling an empty std::function would throw bad_function_call, which runText does not catch,
    // so the missing hook is reported as a Stop.
    if (!hooks_.screenshot) throw Stop{"screenshot needs a window; this run is headless"};
    if (!hooks_.screenshot(w[1], err)) throw Stop{"screenshot failed: " + err};
}

} // namespace tg
