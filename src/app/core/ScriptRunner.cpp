#include "app/core/ScriptRunner.h"

#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/Collider.h"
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
                if (line[i] == '\\' && i + 1 < line.size()) w += line[i++];
                w += line[i++];
            }
            if (i < line.size()) w += line[i++];
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

namespace {

std::string unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            if (s[i] == '\\' && i + 2 < s.size()) ++i;
            out += s[i];
        }
        return out;
    }
    return s;
}

bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

/// The player: the first active, enabled first-person controller.
PlayerController* activePlayer(const Engine& engine) {
    for (Component* c : engine.liveComponents())
        if (auto* pc = dynamic_cast<PlayerController*>(c); pc && pc->isActiveAndEnabled()) return pc;
    return nullptr;
}

/// Where a player looks to aim at an object: the middle of the box around every collider in
/// its tree, or the object's own position when it has none.
Vec3 aimPoint(const SceneObject& target) {
    std::vector<Collider*> colliders;
    target.getAllInChildren<Collider>(colliders);
    bool any = false;
    Bounds box;
    for (const Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        const Bounds b = c->bounds();
        box.min = any ? glm::min(box.min, b.min) : b.min;
        box.max = any ? glm::max(box.max, b.max) : b.max;
        any = true;
    }
    return any ? box.center() : target.position();
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, float fps, Hooks hooks, std::ostream& out)
    : engine_(engine), fps_(fps), hooks_(std::move(hooks)), out_(out) {
    if (!hooks_.stepFrame) hooks_.stepFrame = [this] { engine_.runFrame(1.f / fps_); };
    logMark_ = Log::lines().size();
}

int ScriptRunner::runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out_ << path << ": cannot be read\n";
        return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return runText(ss.str(), path);
}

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
            out_ << file_ << ":" << lineNo_ << ": " << s.message << "\n";
            out_.flush();
            return 2;
        }
        if (engine_.quitRequested()) break;
    }
    out_.flush();
    return failed_ ? 1 : 0;
}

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
        if (!o) error = "no object " + path;
        return o;
    }
    if (path[0] == '@' || path[0] == '#') {
        const std::size_t slash = path.find('/');
        const std::string head = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        SceneObject* base = nullptr;
        if (path[0] == '#') {
            base = engine_.findWithTag(head);
        } else {
            if (!Registry::find(head)) {
                error = "unknown component " + head;
                return nullptr;
            }
            for (Component* c : engine_.liveComponents())
                if (c && !c->destroyed() && c->classInfo().isA(head) && c->object().activeInTree()) {
                    base = &c->object();
                    break;
                }
        }
        if (!base) {
            error = std::string("no active object ") + (path[0] == '#' ? "tagged " : "with ") + head;
            return nullptr;
        }
        if (slash == std::string::npos) return base;
        SceneObject* o = base->find(path.substr(slash + 1));
        if (!o) error = "no object " + path;
        return o;
    }
    error = "a path starts with /, @ or #: " + path;
    return nullptr;
}

Component& ScriptRunner::component(const std::string& path, const std::string& cls) {
    std::string err;
    SceneObject* o = resolve(path, err);
    if (!o) throw Stop{err};
    if (!Registry::find(cls)) throw Stop{"unknown component " + cls};
    Component* c = o->get(cls);
    if (!c) throw Stop{path + " has no " + cls};
    return *c;
}

void ScriptRunner::frames(long count) {
    for (long i = 0; i < count && !engine_.quitRequested(); ++i) {
        for (const auto& k : pendingKeys_) engine_.input().pressed.insert(k);
        pendingKeys_.clear();
        hooks_.stepFrame();
    }
}

void ScriptRunner::queueKey(const std::string& key) { pendingKeys_.push_back(key); }

void ScriptRunner::expect(const std::vector<std::string>& words, std::size_t printedWords, const std::string& printed,
                          const std::string& value) {
    if (words.size() == printedWords) return;
    if (words[printedWords] != "==") throw Stop{"expected == after the print command, got " + words[printedWords]};
    // The expected value is the rest of the line after "==", as written.
    const std::size_t at = rawLine_.find("==");
    std::string want = rawLine_.substr(at + 2);
    const std::size_t b = want.find_first_not_of(" \t");
    want = b == std::string::npos ? std::string() : want.substr(b);
    while (!want.empty() && std::isspace(static_cast<unsigned char>(want.back()))) want.pop_back();
    (void)printed;
    if (want != value) {
        out_ << file_ << ":" << lineNo_ << ": expected " << want << ", got " << value << "\n";
        failed_ = true;
    }
}

Value ScriptRunner::parseArg(const std::string& text) {
    long l;
    double d;
    if (text == "true") return Value(true);
    if (text == "false") return Value(false);
    if (parseLong(text, l)) {
        if (l < -2147483648L || l > 2147483647L) throw Stop{"argument out of range for a 32-bit whole number: " + text};
        return Value(static_cast<int>(l));
    }
    if (parseDouble(text, d)) return Value(static_cast<float>(d));
    if (!text.empty() && (text[0] == '/' || text[0] == '@' || text[0] == '#')) {
        std::string err;
        SceneObject* o = resolve(text, err);
        if (!o) throw Stop{err};
        return Value(o);
    }
    return Value(unquote(text));
}

void ScriptRunner::runLine(const std::string& lineIn) {
    std::string line = lineIn;
    rawLine_ = line;
    const auto words = splitScriptWords(line);
    if (words.empty() || words[0][0] == '#') return;
    const std::string& cmd = words[0];
    auto need = [&](std::size_t n, const char* usage) {
        if (words.size() < n) throw Stop{std::string("usage: ") + usage};
    };
    auto noExtra = [&](std::size_t n) {
        if (words.size() > n) throw Stop{"unexpected words after " + cmd};
    };

    if (cmd == "load") {
        need(2, "load SCENE");
        noExtra(2);
        if (!engine_.loadSceneNow(words[1])) {
            const auto& lines = Log::lines();
            throw Stop{"cannot load scene " + words[1] + (lines.empty() ? std::string() : ": " + lines.back())};
        }
    } else if (cmd == "frames") {
        need(2, "frames N");
        noExtra(2);
        long n;
        if (!parseLong(words[1], n) || n < 0) throw Stop{"frames takes a whole number of frames, got " + words[1]};
        frames(n);
    } else if (cmd == "seconds") {
        need(2, "seconds S");
        noExtra(2);
        double s;
        if (!parseDouble(words[1], s) || s < 0 || s > 1e6) throw Stop{"seconds takes a number of seconds up to 1000000, got " + words[1]};
        frames(std::lround(s * fps_));
    } else if (cmd == "key") {
        need(2, "key NAME");
        noExtra(2);
        std::string k = words[1];
        for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        queueKey(k);
    } else if (cmd == "press") {
        need(2, "press PATH");
        noExtra(2);
        std::string err;
        SceneObject* o = resolve(words[1], err);
        if (!o) throw Stop{err};
        Button* b = o->get<Button>();
        if (!b || !b->pressable()) throw Stop{"no active, interactable button at " + words[1]};
        Ref<Button> ref(b);
        engine_.input().uiActions.push_back([ref] {
            if (Button* btn = ref.get()) btn->press();
        });
    } else if (cmd == "slide") {
        need(3, "slide PATH VALUE");
        noExtra(3);
        std::string err;
        SceneObject* o = resolve(words[1], err);
        if (!o) throw Stop{err};
        Slider* s = o->get<Slider>();
        double v;
        if (!s || !s->movable()) throw Stop{"no active, interactable slider at " + words[1]};
        if (!parseDouble(words[2], v)) throw Stop{"slide takes a number, got " + words[2]};
        Ref<Slider> ref(s);
        const float fv = static_cast<float>(v);
        engine_.input().uiActions.push_back([ref, fv] {
            if (Slider* sl = ref.get()) sl->setValue(fv);
        });
    } else if (cmd == "call") {
        need(4, "call PATH COMPONENT OPERATION [ARG]");
        noExtra(5);
        Component& c = component(words[1], words[2]);
        if (!c.classInfo().operation(words[3])) throw Stop{words[2] + " has no operation " + words[3]};
        c.call(words[3], words.size() > 4 ? parseArg(words[4]) : Value());
    } else if (cmd == "set") {
        need(5, "set PATH COMPONENT FIELD VALUE");
        Component& c = component(words[1], words[2]);
        if (!c.classInfo().field(words[3])) throw Stop{words[2] + " has no field " + words[3]};
        // The value is the rest of the line: JSON when it parses as JSON, else a plain string.
        std::size_t pos = 0;
        for (int w = 0; w < 4; ++w) {
            pos = line.find(words[static_cast<std::size_t>(w)], pos) + words[static_cast<std::size_t>(w)].size();
        }
        std::string text = line.substr(pos);
        text.erase(0, text.find_first_not_of(" \t"));
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) j = text;
        LoadContext ctx;
        ctx.engine = &engine_;
        ctx.resolve = [this](const std::string& p) {
            std::string e;
            return resolve(p, e);
        };
        try {
            SceneLoader::setField(c, words[3], j, ctx);
        } catch (const SceneError& e) {
            throw Stop{words[2] + "." + words[3] + ": " + e.what()};
        }
    } else if (cmd == "print") {
        need(4, "print PATH COMPONENT FIELD");
        Component& c = component(words[1], words[2]);
        const FieldInfo* f = c.classInfo().field(words[3]);
        if (!f) throw Stop{words[2] + " has no field " + words[3]};
        const std::string v = f->print(c);
        out_ << words[1] << " " << words[2] << " " << words[3] << " = " << v << "\n";
        expect(words, 4, v, v);
    } else if (cmd == "print-static") {
        need(3, "print-static CLASS FIELD");
        if (!Registry::find(words[1])) throw Stop{"unknown component " + words[1]};
        const FieldInfo* f = findStaticField(words[1], words[2]);
        if (!f) throw Stop{words[1] + " has no static field " + words[2]};
        // A static field ignores the component it is read through.
        const Component anyComponent;
        const std::string v = f->print(anyComponent);
        out_ << words[1] << "." << words[2] << " = " << v << "\n";
        expect(words, 3, v, v);
    } else if (cmd == "print-text") {
        need(2, "print-text PATH");
        std::string err;
        SceneObject* o = resolve(words[1], err);
        if (!o) throw Stop{err};
        Text* t = o->get<Text>();
        if (!t) throw Stop{words[1] + " has no Text"};
        const std::string v = quoteString(t->text);
        out_ << words[1] << " text = " << v << "\n";
        expect(words, 2, v, v);
    } else if (cmd == "print-active") {
        need(2, "print-active PATH");
        std::string err;
        SceneObject* o = resolve(words[1], err);
        if (!o) throw Stop{err};
        const std::string v = o->activeSelf() ? "true" : "false";
        out_ << words[1] << " active = " << v << "\n";
        expect(words, 2, v, v);
    } else if (cmd == "print-drawn" || cmd == "print-position") {
        need(2, cmd == "print-drawn" ? "print-drawn PATH" : "print-position PATH");
        std::string err;
        SceneObject* o = resolve(words[1], err);
        if (!o) throw Stop{err};
        const bool drawn = cmd == "print-drawn";
        const std::string v = drawn ? (isDrawn(*o) ? "true" : "false") : printVec3(o->position());
        out_ << words[1] << (drawn ? " drawn = " : " position = ") << v << "\n";
        expect(words, 2, v, v);
    } else if (cmd == "print-time") {
        const std::string v = printFloat(engine_.time().timeScale);
        out_ << "timeScale = " << v << "\n";
        expect(words, 1, v, v);
    } else if (cmd == "print-scene") {
        const std::string v = quoteString(engine_.sceneName());
        out_ << "scene = " << v << "\n";
        expect(words, 1, v, v);
    } else if (cmd == "pref-print") {
        need(2, "pref-print KEY");
        auto p = engine_.settings().printable(words[1]);
        const std::string v = p ? *p : std::string("absent");
        if (p) out_ << words[1] << " = " << v << "\n";
        else out_ << words[1] << " absent\n";
        expect(words, 2, v, v);
    } else if (cmd == "pref-set-int") {
        need(3, "pref-set-int KEY V");
        noExtra(3);
        long v;
        if (!parseLong(words[2], v) || v < -2147483648L || v > 2147483647L) throw Stop{"pref-set-int takes a 32-bit whole number, got " + words[2]};
        engine_.settings().setInt(words[1], static_cast<int>(v));
    } else if (cmd == "pref-set-str") {
        need(3, "pref-set-str KEY V");
        noExtra(3);
        engine_.settings().setString(words[1], unquote(words[2]));
    } else if (cmd == "log-print") {
        const auto& lines = Log::lines();
        if (logMark_ > lines.size()) logMark_ = 0;
        for (std::size_t i = logMark_; i < lines.size(); ++i) out_ << "log: " << lines[i] << "\n";
        logMark_ = lines.size();
    } else if (cmd == "aim" || cmd == "fire" || cmd == "zoom") {
        PlayerController* player = activePlayer(engine_);
        if (!player) throw Stop{"there is no player to aim with"};
        if (cmd == "aim") {
            need(2, "aim PATH");
            noExtra(2);
            std::string err;
            SceneObject* o = resolve(words[1], err);
            if (!o) throw Stop{err};
            player->lookAt(aimPoint(*o));
        } else if (cmd == "fire") {
            noExtra(1);
            engine_.input().fire = true;  // pressed in the next frame, as a click would be
        } else {
            need(2, "zoom N");
            noExtra(2);
            Gun* gun = player->object().getInChildren<Gun>(true);
            if (!gun) throw Stop{"the player has no gun to zoom"};
            if (gun->zoomSteps.empty()) throw Stop{"the player's gun has no zoom steps"};
            const long last = static_cast<long>(gun->zoomSteps.size()) - 1;
            long step;
            if (!parseLong(words[1], step) || step < 0 || step > last)
                throw Stop{"zoom takes a step from 0 to " + std::to_string(last) + ", got " + words[1]};
            gun->selectZoom(static_cast<int>(step));
        }
    } else if (cmd == "screenshot") {
        need(2, "screenshot FILE");
        std::string err;
        if (!hooks_.screenshot) throw Stop{"screenshot needs a window; this run is headless"};
        if (!hooks_.screenshot(words[1], err)) throw Stop{"screenshot failed: " + err};
    } else {
        throw Stop{"unknown command " + cmd};
    }
}

} // namespace tg
