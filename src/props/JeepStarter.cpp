/*
 * Enabling this component enables the referenced jeep drive; an unset reference is skipped.
 */
#include "props/JeepStarter.h"

#include "platform/Registry.h"

namespace tg {

void JeepStarter::onEnable() {
    if (MoveJeep* drive = jeep.get()) drive->setEnabled(true);
}

TG_COMPONENT(JeepStarter) { TG_FIELD(c, jeep); }

} // namespace tg
