/*
 * Looks up objects by slash-separated paths and writes such paths for objects. Plain lookup goes
 * by names alone, while the unique form adds a bracketed place where live siblings share a name.
 * uniquePath counts places with placeAmong and findUnique counts them again in stepInto; both must
 * skip destroyed siblings and start at 0, or a written path would lead to another object.
 */
#include "platform/Scene.h"

namespace tg {

SceneObject* findInRoots(const std::vector<std::shared_ptr<SceneObject>>& roots, const std::string& path) {
    std::size_t pos = 0;
    while (pos < path.size() && path[pos] == '/') ++pos;
    if (pos >= path.size()) return nullptr;
    const std::size_t end = path.find('/', pos);
    const std::string first = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    for (const auto& r : roots) {
        if (r->destroyed() || r->name() != first) continue;
        if (end == std::string::npos) return r.get();
        // With two roots named "A", "/A/B" goes on to the second if the first has no "B" below it.
        // Under the root there is no such second try, as find settles on the first live child of
        // each name.
        if (SceneObject* o = r->find(path.substr(end + 1))) return o;
    }
    return nullptr;
}

SceneObject* Scene::findPath(const std::string& path) const { return findInRoots(roots_, path); }

namespace {

/// Where `o` stands among the siblings that share its name, and how many share it.
template <class List>
std::pair<std::size_t, std::size_t> placeAmong(const List& siblings, const SceneObject& o) {
    std::size_t place = 0, count = 0;
    for (const auto& s : siblings) {
        if (s->destroyed() || s->name() != o.name()) continue;
        if (s.get() == &o) place = count;
        ++count;
    }
    return {place, count};
}

/// "Row[1]" as the name "Row" and place 1; any other step as itself and place 0.
std::pair<std::string, std::size_t> readStep(const std::string& step) {
    const std::size_t open = step.rfind('[');
    // The length test turns away "Row[]": its bracket is at 3, and 3 + 2 reaches the size of 5.
    if (open == std::string::npos || open == 0 || step.back() != ']' || open + 2 >= step.size()) return {step, 0};
    std::size_t place = 0;
    for (std::size_t i = open + 1; i + 1 < step.size(); ++i) {
        // Testing the value before the next digit is added keeps a long row of digits from
        // overflowing.
        if (step[i] < '0' || step[i] > '9' || place > 100000) return {step, 0};
        place = place * 10 + std::size_t(step[i] - '0');
    }
    return {step.substr(0, open), place};
}

template <class List>
SceneObject* stepInto(const List& siblings, const std::string& step) {
    // A name that itself ends in "[n]" is found as written first.
    for (const auto& s : siblings)
        if (!s->destroyed() && s->name() == step) return s.get();
    const auto [name, place] = readStep(step);
    std::size_t seen = 0;
    // The count rises just for live siblings of that name, as the tests before it must pass first.
    // For "Row[1]" the first "Row" compares 0 with 1, and the second compares 1 and is returned.
    for (const auto& s : siblings)
        if (!s->destroyed() && s->name() == name && seen++ == place) return s.get();
    return nullptr;
}

} // namespace

std::string uniquePath(const SceneObject& object) {
    std::string path;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        std::string step = o->name();
        std::pair<std::size_t, std::size_t> at{0, 1};
        // The top object has no parent, so its siblings are the scene's roots; outside a scene it
        // keeps {0, 1} and gets no bracket.
        if (const SceneObject* p = o->parent()) at = placeAmong(p->children(), *o);
        else if (const Scene* s = o->scene()) at = placeAmong(s->roots(), *o);
        if (at.second > 1) step += "[" + std::to_string(at.first) + "]";
        path = "/" + step + path;
    }
    return path;
}

SceneObject* Scene::findUnique(const std::string& path) const {
    SceneObject* at = nullptr;
    std::size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] == '/') {
            ++pos;
            continue;
        }
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::string step = path.substr(pos, end - pos);
        at = at ? stepInto(at->children(), step) : stepInto(roots_, step);
        if (!at) return nullptr;
        pos = end;
    }
    return at;
}

} // namespace tg
