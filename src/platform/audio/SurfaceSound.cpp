/*
 * Finds the impact clip for a struck object by climbing its parents, and plays it at the point
 * hit.
 */
#include "platform/audio/SurfaceSound.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"

namespace tg {

std::string SurfaceSound::impactClip(const SceneObject& object) {
    // An empty material does not end the climb; the next parent is asked.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const auto* s = o->get<SurfaceSound>(); s && !s->material.empty()) return "impact_" + s->material;
    return "impact_earth";
}

void SurfaceSound::playImpact(Engine& engine, const SceneObject& object, const Vec3& point) {
    AudioSource::playAt(engine, impactClip(object), point);
}

TG_COMPONENT(SurfaceSound) { TG_FIELD(c, material); }

} // namespace tg
