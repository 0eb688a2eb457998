/*
 * Finds the clip animation that plays a component's clips and reports what it lacks: clipNeedsOf
 * asks a component for its needs, clipsFor turns them into a ClipAnimation, and checkMoverClips
 * uses that lookup to check each named clip.
 */
#include "animals/AnimalClips.h"

#include "platform/Component.h"
#include "platform/ContractCheck.h"
#include "platform/SceneObject.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/CharacterMover.h"

namespace tg {

namespace {
// Searches depth first: an object's own ClipAnimation wins over its children's, and an earlier
// child's whole branch over a later child.
const ClipAnimation* firstInTree(const SceneObject& o) {
    if (const auto* c = o.get<ClipAnimation>()) return c;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (const auto* c = firstInTree(*o.child(i))) return c;
    return nullptr;
}
} // namespace

std::optional<ClipNeeds> clipNeedsOf(const Component& c) {
    if (const auto* p = dynamic_cast<const PlaysClips*>(&c)) return p->clipNeeds();
    return std::nullopt;
}

const ClipAnimation* clipsFor(const ClipNeeds& needs) {
    if (!needs.holder) return nullptr;
    return needs.orChildren ? firstInTree(*needs.holder) : needs.holder->get<ClipAnimation>();
}

const ClipAnimation* checkMoverClips(ContractCheck& check, const ClipNeeds& needs) {
    const std::string cls(check.subject().className());
    if (!check.subject().object().get<CharacterMover>()) check.problem(cls + " walks with a CharacterMover, this object has none");
    const ClipAnimation* clips = clipsFor(needs);
    // Without a holder there is no object to report the missing ClipAnimation on, so only the
    // mover problem above can be told.
    if (!needs.holder) return nullptr;
    if (!clips) {
        check.problem(*needs.holder, cls + " plays its clips on a ClipAnimation, there is none");
        return nullptr;
    }
    for (const NamedClip& c : needs.clips)
        if (!clips->hasClip(c.clip))
            check.problem(*needs.holder, cls + "." + c.field + " plays \"" + c.clip + "\", which the ClipAnimation lacks");
    return clips;
}

} // namespace tg
