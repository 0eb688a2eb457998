/*
 * Folds a run's state into one 64-bit value, byte by byte, so the order in which things are fed in
 * counts as much as their contents.
 */
#include "platform/StateHash.h"

#include "platform/Engine.h"

#include <cstdio>
#include <cstring>

namespace tg {

namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        // Hashes the object's raw bytes: T must have no padding, and 0.0 and -0.0 count as
        // different.
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        // The length keeps neighbouring texts apart: "ab" then "c" would otherwise feed the same
        // bytes as "a" then "bc".
        value(s.size());
    }
};

} // namespace

std::uint64_t stateHash(const Engine& engine) {
    Fnv f;
    const Time& t = engine.time();
    f.value(t.frameCount);
    f.value(t.time);
    f.value(t.timeScale);
    f.text(engine.sceneName());
    if (const Scene* scene = engine.scene())
        scene->forEach([&](SceneObject& o) {
            f.text(o.name());
            f.value(o.activeSelf());
            const Vec3 p = o.localPosition(), s = o.localScale();
            const Quat q = o.localRotation();
            f.value(p);
            f.value(q);
            f.value(s);
            for (const auto& c : o.components()) f.value(c->enabled());
        });
    auto& settings = const_cast<Engine&>(engine).settings();
    // keys() comes in byte order, so the order of writes leaves no trace.
    for (const std::string& key : settings.keys()) {
        f.text(key);
        f.text(settings.printable(key).value_or(std::string()));
    }
    return f.h;
}

std::string hashText(std::uint64_t hash) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

} // namespace tg
