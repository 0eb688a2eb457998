/*
 * Logs contact with a collider whose object is named exactly "Brenn_Bullet"; tags play no part.
 */
#include "targets/AnimalPrey.h"

#include "platform/Log.h"
#include "platform/physics/Collider.h"

namespace tg {

void AnimalPrey::onContact(Collider& other) {
    if (other.object().name() == "Brenn_Bullet") Log::info("prey");
}

TG_COMPONENT(AnimalPrey) {}

} // namespace tg
