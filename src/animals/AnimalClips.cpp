#include "animals/AnimalClips.h"

#include "animals/DeerMovement.h"
#include "animals/Enemy.h"
#include "animals/EnemyOrg.h"
#include "animals/WaypointAnimal.h"

#include <algorithm>

namespace tg {

namespace {
ClipNeeds needs(const SceneObject* holder, bool orChildren, std::vector<std::string> clips) {
    clips.erase(std::remove(clips.begin(), clips.end(), std::string()), clips.end());
    return ClipNeeds{holder, orChildren, std::move(clips)};
}
const SceneObject* holderOf(const Ref<SceneObject>& myself, const Component& c) {
    return myself ? myself.get() : &c.object();
}
} // namespace

std::optional<ClipNeeds> clipNeedsOf(const Component& c) {
    if (auto* a = dynamic_cast<const WaypointAnimal*>(&c)) return needs(&c.object(), false, a->clipsPlayed());
    if (auto* d = dynamic_cast<const DeerMovement*>(&c)) return needs(&c.object(), true, d->clipsPlayed());
    if (auto* e = dynamic_cast<const Enemy*>(&c)) return needs(holderOf(e->Myself, c), false, e->clipsPlayed());
    if (auto* o = dynamic_cast<const EnemyOrg*>(&c)) return needs(holderOf(o->Myself, c), false, o->clipsPlayed());
    return std::nullopt;
}

} // namespace tg
