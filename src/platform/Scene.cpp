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
        if (SceneObject* o = r->find(path.substr(end + 1))) return o;
    }
    return nullptr;
}

SceneObject* Scene::findPath(const std::string& path) const { return findInRoots(roots_, path); }

} // namespace tg
