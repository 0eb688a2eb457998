/*
 * Derives the direction to the sun from the object's orientation and registers the light's values.
 */
#include "platform/render/SunLight.h"

#include "platform/SceneObject.h"

namespace tg {

Vec3 SunLight::towardSun() const {
    const Vec3 f = object().forward();
    const float n = glm::length(f);
    // A near-zero forward axis gives straight up.
    return n > 1e-6f ? -f / n : Vec3(0, 1, 0);
}

TG_COMPONENT(SunLight) {
    TG_FIELD(c, color);
    TG_FIELD(c, intensity);
    TG_FIELD(c, skyAmbient);
    TG_FIELD(c, groundAmbient);
    TG_FIELD(c, radius);
}

} // namespace tg
