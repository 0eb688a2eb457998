/*
 * Turns the object's forward axis into the direction toward the sun, and ties the light's settings
 * to text names.
 */
#include "platform/render/SunLight.h"

#include "platform/SceneObject.h"

namespace tg {

Vec3 SunLight::towardSun() const {
    const Vec3 f = object().forward();
    const float n = glm::length(f);
    // A forward axis of almost no length would divide by zero, so the sun then stands straight
    // overhead.
    return n > 1e-6f ? -f / n : Vec3(0, 1, 0);
}

TG_COMPONENT(SunLight) {
    c.field("color", &SunLight::color);
    c.field("intensity", &SunLight::intensity);
    c.field("skyAmbient", &SunLight::skyAmbient);
    c.field("groundAmbient", &SunLight::groundAmbient);
    c.field("radius", &SunLight::radius);
}

} // namespace tg
