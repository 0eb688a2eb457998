/*
 * Carries one mission from stored settings to its completion call. Creation reads the weapon and
 * mission numbers, chooses a rig, then fills the static target count and the countdown that other
 * components share. From then on the frame step only watches those statics: the briefing flag
 * brings in the level content, and a zero count schedules the call to GameManagerScript. The
 * infrared toggle and the scene checks stand apart from that flow, though the toggle relies on the
 * tagged camera that the checks demand.
 */
#include "mission/LevelManager.h"

#include "mission/GameManagerScript.h"
#include "mission/MissionTable.h"
#include "mission/SelfDamage.h"
#include "mission/SettingsKeys.h"
#include "mission/TextTyper.h"
#include "mission/Timer.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/render/ColorCurves.h"
#include "targets/InfraredView.h"
#include "targets/MaterialScript.h"

namespace tg {

int LevelManager::deers = 0;
bool LevelManager::levelsActivated = false;
Ref<LevelManager> LevelManager::instance;

namespace {
/// Entry `i` of a per-mission array, or nullptr when the scene gave too few entries.
template <class T>
const T* entry(const std::vector<T>& v, int i) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. Mission 0 asks for entry -1 and gets nullptr.
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}
SceneObject* objectAt(const std::vector<Ref<SceneObject>>& v, int i) {
    const Ref<SceneObject>* r = entry(v, i);
    return r ? r->get() : nullptr;
}
} // namespace

// The static count and flag outlive a scene load, so they are cleared here before anything reads
// them. chooseRig must run before setUpMission, which activates and places whatever finalSniper
// then holds.
void LevelManager::onCreate() {
    instance = Ref<LevelManager>(this);
    deers = 0;
    lvlOnce = false;
    infraCheck = true;
    // A replay reloads the scene straight from game over or level complete, with time
    // still standing; the briefing types on game time, so the mission starts it again.
    engine().time().timeScale = 1.f;

    Settings& store = engine().settings();
    fSniper = store.getInt(keys::kSniper, 1);
    n = store.getInt(keys::kStartDeerlevel, 1);
    levelsActivated = false;
    chooseRig();
    setUpMission(n);
}

// Numbers 1 to 4 overwrite finalSniper even when the matching reference is empty; setUpMission
// then stops before the rig steps.
void LevelManager::chooseRig() {
    switch (fSniper) {
    case 1: finalSniper = Sniper1; break;
    case 2: finalSniper = Sniper2; break;
    case 3: finalSniper = Sniper3; break;
    case 4: finalSniper = Sniper4; break;
    default: break;  // the rig the scene assigned
    }
}

void LevelManager::setUpMission(int mission) {
    const MissionInfo* info = missionInfo(mission);
    if (!info) return;  // no briefing, no countdown, count 0
    if (auto* typer = get<TextTyper>()) typer->Messenger(std::string(info->briefing));
    deers = info->targets;
    if (canvas) canvas->setEnabled(false);
    // Mission 3 reads timers[2]. Without such an entry, timeLeft keeps the value it already had.
    if (const float* t = entry(timers, mission - 1)) Timer::timeLeft = *t;
    SceneObject* rig = finalSniper.get();
    if (!rig) return;
    // Activation comes before the camera lookup, since that lookup covers only active children.
    rig->setActive(true);
    Camera* cam = enableRigCamera();
    moveRigTo(objectAt(spawnPoint, mission - 1));
    if (mission == 1 && cam) Log::info(cam->object().name());
}

Camera* LevelManager::enableRigCamera() const {
    SceneObject* rig = finalSniper.get();
    Camera* cam = rig ? rig->getInChildren<Camera>() : nullptr;
    if (cam) cam->setEnabled(true);
    return cam;
}

// Without a stand the rig stays where the scene placed it.
void LevelManager::moveRigTo(const SceneObject* stand) const {
    SceneObject* rig = finalSniper.get();
    if (!rig || !stand) return;
    rig->setPosition(stand->position());
    rig->setRotation(stand->rotation());
}

void LevelManager::onStart() { once = false; }

void LevelManager::onFrame() {
    if (remainingDeers) remainingDeers->text = std::to_string(deers);
    // lvlOnce keeps later frames at 0 from scheduling again. GameManagerScript has its own delayed
    // path to the same end, and its LevelComplete ignores whichever call arrives second.
    if (deers == 0 && !lvlOnce) {
        lvlOnce = true;
        invoke("LevelCompleteFunc", 2.f);
    }
    // Content comes in once per scene, on the first frame that sees the flag; mission 2 activates
    // level[1]. A missing entry is passed over, and sOnce is set all the same.
    if (levelsActivated && !sOnce) {
        sOnce = true;
        if (SceneObject* content = objectAt(level, n - 1)) content->setActive(true);
    }
    if (TextTyper::chkTrue && !once) once = true;
}

// Reads the mission number from the settings again instead of using n. Only missions 1 and 2 go on
// to the canvas, camera and stand; for other numbers just levelfailalpha is cleared.
void LevelManager::Play() {
    GameManagerScript::levelfailalpha = false;
    const int mission = engine().settings().getInt(keys::kStartDeerlevel);
    if (mission != 1 && mission != 2) return;
    if (canvas) canvas->setEnabled(true);
    enableRigCamera();
    moveRigTo(objectAt(spawnPoint, mission - 1));
}

void LevelManager::LevelCompleteFunc() {
    if (GameManagerScript* gm = GameManagerScript::Instance.get()) gm->LevelComplete();
}

// ---- infrared ---------------------------------------------------------------------------

void LevelManager::InfraredFunc() {
    // The old state is kept because infraCheck flips midway while later steps still need the
    // direction. From off, wasOff is true: curves, markers and skins go on, infraCheck becomes
    // false and "False" is logged.
    const bool wasOff = infraCheck;
    SceneObject* camera = engine().findWithTag("MainCamera");
    ColorCurves* effect = camera ? camera->get<ColorCurves>() : nullptr;
    if (!effect) {
        Log::error("infrared: no colour-curves effect on the object tagged \"MainCamera\"");
        return;
    }
    effect->setEnabled(wasOff);
    // The flag flips only after the markers have switched, so a failed switch leaves it alone and
    // the next call tries the same direction again.
    if (!(wasOff ? InfraredActiveFunc() : InfraredDeActiveFunc())) return;
    infraCheck = !wasOff;
    MaterialScript* materials = MaterialScript::instance.get();
    if (!materials) {
        Log::error("infrared: no MaterialScript in the scene to change the deer's skins");
        return;
    }
    if (wasOff) materials->MaterialActiveFunc();
    else materials->MaterialActiveInStartFunc();
    Log::info(infraCheck ? "True" : "False");
}

bool LevelManager::InfraredActiveFunc() { return switchMarkers(true); }
bool LevelManager::InfraredDeActiveFunc() { return switchMarkers(false); }

bool LevelManager::switchMarkers(bool active) {
    const int mission = engine().settings().getInt("StartDeerlevel");
    // The lower bound is checked first, which keeps the cast and the subtraction from wrapping. A
    // number outside the list hands nullptr to switchMissionMarkers, whose result decides whether
    // InfraredFunc goes on.
    SceneObject* levelObject = mission >= 1 && static_cast<std::size_t>(mission) <= level.size()
                                   ? level[static_cast<std::size_t>(mission - 1)].get()
                                   : nullptr;
    return switchMissionMarkers(levelObject, mission, active);
}

void LevelManager::checkContract(ContractCheck& check) const {
    if (!object().get<TextTyper>()) check.problem("the level object carries no TextTyper for the briefing");
    for (auto [name, size] : {std::pair{"level", level.size()}, {"spawnPoint", spawnPoint.size()}, {"timers", timers.size()}})
        if (size != static_cast<std::size_t>(kMissionCount))
            check.problem(std::string("LevelManager.") + name + " holds " + std::to_string(size) +
                          " entries, one per mission makes " + std::to_string(kMissionCount));
    const Ref<SceneObject>* rigs[] = {&Sniper1, &Sniper2, &Sniper3, &Sniper4};
    for (int k = 0; k < 4; ++k) {
        const std::string field = "Sniper" + std::to_string(k + 1);
        // need() guards the dereference: an unassigned rig is reported by its field name and not
        // examined further.
        if (check.need(*rigs[k], field)) checkWeaponRig(check, **rigs[k], field, true);
    }
    check.need(remainingDeers, "remainingDeers");
    check.need(canvas, "canvas");
}

// Each finding is reported without returning early, so one run lists all the faults of a rig
// together.
void checkWeaponRig(ContractCheck& check, const SceneObject& rig, const std::string& field, bool chosenByLevel) {
    if (rig.tag() != "Player") check.problem(rig, field + " is not tagged \"Player\"");
    if (rig.activeSelf())
        check.problem(rig, field + " starts active; " +
                               (chosenByLevel ? "the level manager activates the chosen one" : "boarding activates it"));
    if (rig.childCount() < 2) check.problem(rig, field + " needs child 0 (what animals face) and child 1 (what shooters aim at)");
    if (!rig.get<SelfDamage>()) check.problem(rig, field + " carries no SelfDamage");
    else if (!rig.get<SelfDamage>()->healthFill) check.problem(rig, field + ": SelfDamage.healthFill is not assigned");
    if (!rig.get<PlayerController>()) check.problem(rig, field + " carries no PlayerController");
    if (!rig.get<AudioSource>()) check.problem(rig, field + " carries no AudioSource for the hurt sound");
    // The true argument takes in inactive objects; a rig is expected to start inactive, so its gun
    // and camera would otherwise be missed.
    if (!rig.getInChildren<Gun>(true)) check.problem(rig, field + " has no Gun");
    if (!rig.getInChildren<Camera>(true)) check.problem(rig, field + " has no Camera");
    int mainCams = 0;
    // Walks the whole rig depth first with its own stack, inactive children included.
    std::vector<const SceneObject*> stack{&rig};
    while (!stack.empty()) {
        const SceneObject& o = *stack.back();
        stack.pop_back();
        // Children are pushed last to first, so child 0 is popped first and problems come out in
        // hierarchy order. With 3 children i takes 2, 1, 0; with none the test fails at once, so
        // the unsigned counter is never used after wrapping.
        for (std::size_t i = o.childCount(); i-- > 0;) stack.push_back(o.child(i));
        if (o.tag() != "MainCamera") continue;
        ++mainCams;
        if (!o.get<Camera>()) check.problem(o, "the object tagged \"MainCamera\" carries no Camera");
        const ColorCurves* cc = o.get<ColorCurves>();
        if (!cc) check.problem(o, "the main camera carries no ColorCurves for the infrared view");
        else if (cc->enabled()) check.problem(o, "the infrared ColorCurves starts enabled; infrared starts off");
    }
    // Both none and several are reported, because InfraredFunc looks the camera up by tag and
    // works on the single object it gets back.
    if (mainCams != 1)
        check.problem(rig, field + " holds " + std::to_string(mainCams) + " objects tagged \"MainCamera\", it needs one");
}

// onFrame schedules LevelCompleteFunc by its name as a string, so renaming it means changing that
// string as well as the entry here.
TG_COMPONENT(LevelManager) {
    TG_FIELD(c, level);
    TG_FIELD(c, spawnPoint);
    TG_FIELD(c, animals);
    TG_FIELD(c, timers);
    TG_FIELD(c, Sniper1);
    TG_FIELD(c, Sniper2);
    TG_FIELD(c, Sniper3);
    TG_FIELD(c, Sniper4);
    TG_FIELD(c, finalSniper);
    TG_FIELD(c, remainingDeers);
    TG_FIELD(c, n);
    TG_FIELD(c, lvl);
    TG_FIELD(c, m);
    TG_FIELD(c, fSniper);
    TG_FIELD(c, canvas);
    TG_FIELD(c, pickup);
    TG_FIELD(c, shader);
    TG_FIELD(c, infraCheck);
    TG_STATIC_FIELD(c, deers);
    TG_STATIC_FIELD(c, levelsActivated);
    TG_STATIC_FIELD(c, instance);
    TG_OP(c, Play);
    TG_OP(c, LevelCompleteFunc);
    TG_OP(c, InfraredFunc);
}

} // namespace tg
