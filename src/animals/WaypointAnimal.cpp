/*
 * Runs a waypoint animal through its modes: alarmed by the player, standing, stalking the prey or
 * wandering the route. Each frame `onFrame` picks one mode, which sets clips, facing and
 * `moveDirection` and returns a `Stride`; one shared `stride` call then does the move and the
 * fall. The alarm latches and outranks the other modes. `state` is shared between wandering and
 * the alarm, and `timer` and `once` pace the attacks. Differences between the classes come from
 * `rules_`, so a change here reaches the whole family.
 */
#include "animals/WaypointAnimal.h"

#include "animals/WaypointGroup.h"
#include "mission/SelfDamage.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterMover.h"

#include <tuple>

namespace tg {

namespace {
constexpr float kIdleFade = 0.8f;
constexpr float kOpeningClipSpeed = 0.95f;
constexpr float kPreyAttackClipSpeed = 0.7f;
constexpr float kVolumeAfterPreyAttack = 0.1f;
constexpr float kAlarmedSlope = 75.f;
constexpr float kPreySlope = 75.f;
constexpr float kStandingSlope = 45.f;
// These share `state` with wandering, where 1 means pause. A bump that wrote a pause into an
// alarmed animal would therefore be read as an attack.
constexpr int kCharge = 0, kAttack = 1, kRoar = 3;  // alarmed sub-states

// The empty string is static, so the returned reference outlives the call. A negative index cast
// to `size_t` turns huge and ends up there too.
const std::string& entryOf(const std::vector<std::string>& v, std::size_t i) {
    static const std::string none;
    return i < v.size() ? v[i] : none;
}

// Height counts: a player 4 units across and 3 up is 5 away.
float distance(const SceneObject& a, const SceneObject& b) { return glm::distance(a.position(), b.position()); }
} // namespace

bool isPreyMission(int mission) {
    switch (mission) {
    case 4: case 5: case 6: case 12: case 13: return true;
    default: return false;
    }
}

// ---- set-up ----------------------------------------------------------------------------

void WaypointAnimal::onStart() {
    RouteWalker::onStart();
    if (SceneObject* player = engine().findWithTag("Player")) {
        playerTarget = Ref<SceneObject>(player);
        lookobj = Ref<SceneObject>(player->child(0));
    }
    const int mission = engine().settings().getInt("StartDeerlevel", 0);
    // The mission number matters only to a class whose row does not ask for the prey everywhere.
    const bool lookForPrey = rules_.preyInEveryMission || isPreyMission(mission);
    if (SceneObject* deer = lookForPrey ? engine().findWithTag("prey") : nullptr) {
        preyTarget = Ref<SceneObject>(deer);
        lookobjPrey = Ref<SceneObject>(deer->child(0));
    }
    roarOnce = false;
    audioSource = Ref<AudioSource>(get<AudioSource>());
    animationComponent = Ref<ClipAnimation>(get<ClipAnimation>());
}

// ---- the frame ----------------------------------------------------------------------------

void WaypointAnimal::onFrame() {
    SceneObject* player = playerTarget.get();
    CharacterMover* mover = characterController.get();
    // Without a player or a mover the animal does nothing at all, not even fall.
    if (!player || !mover) return;
    const float d = distance(object(), *player);
    // Only ever set here, not cleared: with a `chaseDistance` of 20, a player who comes to 19 and
    // then runs off to 50 is still hunted.
    if (d <= chaseDistance) Attack = true;

    std::optional<Stride> step;
    if (Attack) step = alarmed(d);
    else if (idle) step = standing();
    else if (prey) step = stalkPrey();
    else step = wander();
    // An empty step skips the move, so gravity does not act in that frame either.
    if (!step) return;  // the scene lacks what this mode needs

    stride(step->slopeLimit, step->speed);
}

// ---- alarmed ------------------------------------------------------------------------------

std::optional<locomotion::Stride> WaypointAnimal::alarmed(float playerDistance) {
    idle = false;
    prey = false;
    // Undoes the low volume a prey attack leaves behind, so that the roar is heard.
    if (AudioSource* a = audioSource.get()) a->volume = 1.f;
    if (!isWild()) return flee();

    chooseAlarmState(playerDistance);
    isGrounded = GroundChecking();
    // Done in every sub-state and at once, which is why `charge` steers without turning.
    if (SceneObject* look = lookobj.get()) locomotion::faceLevel(object(), look->position());
    switch (state) {
    case kCharge: charge(); break;
    case kAttack: attackPlayer(); break;
    case kRoar: locomotion::stop(moveDirection); break;
    default: break;
    }
    // The speed stays `runSpeed` even when attacking or roaring: those only clear the direction,
    // and `stride` scales the fall by the same speed.
    return Stride{kAlarmedSlope, runSpeed};
}

// Roars on first alarm out of reach and again each time the player gets out of reach;
// charges once the roar clip has ended.
void WaypointAnimal::chooseAlarmState(float playerDistance) {
    if (playerDistance <= attackDistance) {
        state = kAttack;
        // Re-arms the roar. With an `attackDistance` of 3, a player stepping from 2.9 to 3.1 is
        // roared at again before the next charge.
        roarOnce = false;
    } else if (!roarOnce) {
        state = kRoar;
        playSound(0);
        playAlone(roarPose);
        roarOnce = true;
    } else if (ClipAnimation* clips = animationComponent.get(); !clips || !clips->isPlaying()) {
        // Nothing changes this while the player stays out of reach, so the run clip now playing
        // does not end the charge. An animal without clips charges on the frame after its roar.
        state = kCharge;
    }
}

void WaypointAnimal::charge() {
    if (rules_.chargeClipSpeed > 0.f) setClipSpeed(RunPose, rules_.chargeClipSpeed);
    crossFade(RunPose, locomotion::kFade);
    headFor(playerTarget->position(), false);  // it faces the player all the while
    // Makes the opening attack due again on the next arrival in reach.
    once = false;
}

// While game time stands (pause, end panels) nobody is bitten: with an `attackTime` of 0 the
// countdown alone would not hold the attacks back.
bool WaypointAnimal::timeStands() const { return !(frameTime() > 0.f); }

// The countdown runs only in reach, so a player who leaves and returns finds it where it stopped.
// With 0.25 s left and a frame of 0.25 s, running it down first attacks in this frame, testing it
// first in the next.
void WaypointAnimal::attackPlayer() {
    locomotion::stop(moveDirection);
    if (timeStands()) return;
    if (!rules_.testTimerFirst) timer -= frameTime();
    if (rules_.openingAttack && !once) openingAttack();
    if (timer <= 0.f) repeatAttack();
    if (rules_.testTimerFirst) timer -= frameTime();
}

void WaypointAnimal::openingAttack() {
    const std::string& clip = entryOf(attackAnimations, 0);
    setClipSpeed(clip, kOpeningClipSpeed);
    playAlone(clip);
    // Holds until `charge` or the walk toward the prey clears it, so there is one opening attack
    // per approach.
    once = true;
    playSound(1);
    damagePlayer();
}

void WaypointAnimal::repeatAttack() {
    // Set afresh, not added to: a timer that overran to -0.03 still restarts at the full
    // `attackTime`.
    timer = attackTime;
    // With four clips and a first repeat clip of 1 the draw is from 1 to 3, keeping clip 0 for the
    // opening attack.
    tempAttack = Random::range(rules_.firstRepeatClip, static_cast<int>(attackAnimations.size()) - 1);
    const std::string& clip = entryOf(attackAnimations, static_cast<std::size_t>(tempAttack));
    setClipSpeed(clip, rules_.repeatClipSpeed);
    crossFade(clip, locomotion::kFade);
    playSound(1);
    damagePlayer();
}

// A tame animal runs the route without pausing; it measures no ground on the way.
std::optional<locomotion::Stride> WaypointAnimal::flee() {
    SceneObject* wp = currWayPoint.get();
    // Fleeing needs a waypoint already set, by the scene or by earlier wandering; without one the
    // animal stays where it is.
    if (!wp) return std::nullopt;
    if (ClipAnimation* clips = getInChildren<ClipAnimation>()) clips->crossFade(RunPose, locomotion::kFade);
    headFor(wp->position(), true);
    // A waypoint it cannot get to is given up like one reached.
    if (doneWithWayPoint() && waypointGroup) {
        advanceRoute();
        // Taken at once, because `think` does not run in this mode to fetch the new waypoint.
        currWayPoint = Ref<SceneObject>(waypointGroup->at(currWayPointIndex));
    }
    return Stride{kAlarmedSlope, runSpeed};
}

// ---- standing and prey --------------------------------------------------------------------

locomotion::Stride WaypointAnimal::standing() {
    isGrounded = GroundChecking();
    // No sideways motion, only the fall, which `stride` scales by `moveSpeed`.
    moveDirection = Vec3(0.f, fallvelocity, 0.f);
    return Stride{kStandingSlope, moveSpeed};
}

std::optional<locomotion::Stride> WaypointAnimal::stalkPrey() {
    SceneObject* deer = preyTarget.get();
    if (!deer) return std::nullopt;
    // Measured anew each frame, so a deer that moves off is followed again.
    preyState = distance(object(), *deer) <= preyAttackDist ? 1 : 0;
    isGrounded = GroundChecking();
    if (SceneObject* look = lookobjPrey.get()) locomotion::faceLevel(object(), look->position());
    if (preyState == 0) {
        crossFade(walkPose, locomotion::kFade);
        headFor(deer->position(), false);
        once = false;
    } else {
        attackPrey();
    }
    return Stride{kPreySlope, moveSpeed};
}

// Takes no health from the deer: an attack is a clip, a sound and, for the classes that report it,
// a message.
void WaypointAnimal::attackPrey() {
    locomotion::stop(moveDirection);
    if (timeStands()) return;
    timer -= frameTime();
    if (timer <= 0.f) {
        timer = attackTime;
        setClipSpeed(preyAttackAnim, kPreyAttackClipSpeed);
        playAlone(preyAttackAnim);
        playSound(1);
        // Stays this low until the next alarm restores it.
        if (AudioSource* a = audioSource.get()) a->volume = kVolumeAfterPreyAttack;
        if (rules_.reportsPreyDeath) reportPreyDeath();
    }
}

// ---- wander -------------------------------------------------------------------------------

std::optional<locomotion::Stride> WaypointAnimal::wander() {
    // Guards both branches below, which use the route without testing it.
    if (!waypointGroup || waypointGroup->count() == 0) return std::nullopt;
    if (rules_.thinks) think(true);
    else walkOn();
    isGrounded = GroundChecking();
    if (state == kWalk) {
        SceneObject* wp = currWayPoint.get();
        if (!wp) return std::nullopt;
        crossFade(walkPose, locomotion::kFade);
        headFor(wp->position(), true);
    } else if (state == kPause) {
        const int pick = Random::range(0, static_cast<int>(IdlePose.size()) - 1);
        crossFade(entryOf(IdlePose, static_cast<std::size_t>(pick)), kIdleFade);
        locomotion::stop(moveDirection);
    }
    return Stride{rules_.wanderSlope, moveSpeed};
}

// No decisions: the route, waypoint after waypoint; only a bump makes it pause.
void WaypointAnimal::walkOn() {
    // Read from the index every frame, so an advance made below takes effect on the next frame;
    // this one still heads for the old waypoint.
    currWayPoint = Ref<SceneObject>(waypointGroup->at(currWayPointIndex));
    if (doneWithWayPoint()) advanceRoute();
}

// ---- clips, sounds, calls out -------------------------------------------------------------

void WaypointAnimal::crossFade(const std::string& clip, float seconds) {
    if (ClipAnimation* clips = animationComponent.get()) clips->crossFade(clip, seconds);
}

void WaypointAnimal::playAlone(const std::string& clip) {
    if (ClipAnimation* clips = animationComponent.get()) clips->play(clip);
}

void WaypointAnimal::setClipSpeed(const std::string& clip, float speed) {
    if (ClipAnimation* clips = animationComponent.get()) {
        clips->setSpeed(clip, speed);
        anim = animationComponent;
    }
}

// An entry the list does not hold comes back empty and plays nothing.
void WaypointAnimal::playSound(std::size_t entry) {
    const std::string& clip = entryOf(sounds(), entry);
    if (AudioSource* a = audioSource.get(); a && !clip.empty()) a->playOneShot(clip);
}

// The damage falls as the attack clip starts, and only on a player carrying `SelfDamage`.
void WaypointAnimal::damagePlayer() {
    if (SceneObject* player = playerTarget.get())
        if (auto* health = player->get<SelfDamage>()) health->Damage(playerDamage);
}

void WaypointAnimal::reportPreyDeath() {
    if (SceneObject* gui = engine().findByName("GUI_Manager")) gui->sendMessage("PreyDeath");
}

// Pairs each clip with the field naming it, so that a problem can point at the field. `die` is
// left out because the movement does not play it.
ClipNeeds WaypointAnimal::clipNeeds() const {
    ClipNeeds n;
    n.holder = &object();
    n.add("RunPose", RunPose);
    n.add("roarPose", roarPose);
    n.add("walkPose", walkPose);
    n.add("preyAttackAnim", preyAttackAnim);
    n.addList("IdlePose", IdlePose);
    n.addList("attackAnimations", attackAnimations);
    return n;
}

// Checks the scene data against what the modes above rely on. A looping roar matters because
// `chooseAlarmState` waits for the clip to end.
void WaypointAnimal::checkContract(ContractCheck& check) const {
    const std::string cls(className());
    if (const ClipAnimation* clips = checkMoverClips(check, clipNeeds()))
        if (const AnimClip* roar = clipNamed(*clips, roarPose); roar && roar->loop)
            check.problem(cls + ": the roar clip \"" + roarPose + "\" loops, so the animal would never charge");
    // The repeat attacks draw from the first repeat clip to the last one.
    const std::size_t leastAttacks = static_cast<std::size_t>(rules_.firstRepeatClip) + 1;
    for (auto [field, list, least] : {std::tuple{"IdlePose", &IdlePose, std::size_t{1}}, {"attackAnimations", &attackAnimations, leastAttacks}})
        if (list->size() < least)
            check.problem(cls + "." + field + " holds " + std::to_string(list->size()) + " clips, it needs at least " +
                          std::to_string(least));
    if (sounds().size() < 2) check.problem(cls + " needs two sounds: the roar (entry 0) and the attack sound (entry 1)");
    if (!object().get<AudioSource>()) check.problem(cls + " plays its sounds on an AudioSource, this object has none");
}

} // namespace tg
