/*
 * Swaps the on-foot player for a vehicle when a collider tagged "person" enters the trigger, and
 * back again when an active collider leaves it. The vehicle's number comes from its object's name
 * and selects the inner panel to show. That number is static, so all vehicles share the one last
 * boarded.
 */
#include "props/CarScript.h"

#include "platform/ContractCheck.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"

namespace tg {

int CarScript::carNo = 0;

namespace {

// An unset reference is skipped, which lets personCamera and controlsCanvas stay empty:
// checkContract does not ask for them.
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}

} // namespace

// Name "3" gives index 2; an empty, longer or out-of-range name gives -1.
int CarScript::vehicleIndex(const std::string& name) {
    if (name.size() != 1 || name[0] < '1' || name[0] > '6') return -1;
    return name[0] - '1';
}

void CarScript::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "person") return;
    show(controlsCanvas, false);
    // A name that is no vehicle number leaves carNo as it was.
    if (const int index = vehicleIndex(object().name()); index >= 0) carNo = index;
    if (carNo >= 0 && static_cast<std::size_t>(carNo) < innerPanels.size()) {
        show(innerPanels[static_cast<std::size_t>(carNo)], true);
    } else {
        Log::error(object().path() + ": CarScript has no inner panel for vehicle " + std::to_string(carNo + 1));
    }
    show(rccCamera, true);
    show(vehiclePanel, true);
    // Switching the player off here is what causes the exit report that onTriggerExit has to
    // ignore.
    show(person, false);
    show(personCamera, false);
}

void CarScript::onTriggerExit(Collider& other) {
    // Boarding switches the on-foot player off, and a collider switched off inside the zone
    // is reported as leaving it. That player never walked out: switching back would put it
    // inside the zone again and board once more, every physics step.
    if (!other.isActiveAndEnabled()) return;
    show(rccCamera, false);
    show(person, true);
    show(personCamera, true);
}

void CarScript::checkContract(ContractCheck& check) const {
    const std::string& n = object().name();
    if (vehicleIndex(n) < 0) check.problem("a vehicle is named by its number, \"1\" to \"6\"");
    if (!hasTriggerCollider(object())) check.problem("CarScript boards through a trigger collider on its object");
    check.need(rccCamera, "CarScript.rccCamera");
    check.need(vehiclePanel, "CarScript.vehiclePanel");
    check.need(person, "CarScript.person");
    // Extra panels are allowed, but an empty entry is reported wherever it stands in the list.
    if (innerPanels.size() < 6 || std::any_of(innerPanels.begin(), innerPanels.end(), [](const Ref<SceneObject>& p) { return !p; }))
        check.problem("CarScript.innerPanels needs one panel for each of the six vehicles");
}

TG_COMPONENT(CarScript) {
    TG_FIELD(c, grage);
    TG_FIELD(c, rccCamera);
    TG_FIELD(c, vehiclePanel);
    TG_FIELD(c, person);
    TG_FIELD(c, personCamera);
    TG_STATIC_FIELD(c, carNo);
    TG_FIELD(c, innerPanels);
    TG_FIELD(c, controlsCanvas);
}

} // namespace tg
