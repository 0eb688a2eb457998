#pragma once
// Turns the stored mission number into a running mission: at creation it resets the
// mission's shared counters, picks the weapon rig and sets up briefing, target count,
// countdown and the player's stand; every frame it shows the count, brings the level
// content in once the briefing is dismissed and schedules completion at a count of 0.

#include "platform/Component.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace tg {

class LevelManager : public Component {
public:
    std::vector<Ref<SceneObject>> level;       // entry n - 1: the content of mission n, inactive until the hunt
    std::vector<Ref<SceneObject>> spawnPoint;  // entry n - 1: where the player stands in mission n
    std::vector<Ref<SceneObject>> animals;
    std::vector<float> timers;                 // entry n - 1: the countdown of mission n, seconds
    Ref<SceneObject> Sniper1, Sniper2, Sniper3, Sniper4;
    Ref<SceneObject> finalSniper;              // the rig in use; kept as assigned for an unknown weapon
    Ref<Text> remainingDeers;
    int n = 0;                                 // the mission number
    int lvl = 0, m = 0;
    int fSniper = 0;                           // the weapon number

    /// Targets still to be killed; spawners add, kills subtract, and it may go below 0.
    static int deers;
    /// The player has dismissed the briefing.
    static bool levelsActivated;

    Ref<Canvas> canvas;
    Ref<SceneObject> pickup;
    std::string shader;
    /// True while infrared is off.
    bool infraCheck = true;

    static Ref<LevelManager> instance;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    void Play();
    void LevelCompleteFunc();

    /// The infrared toggle: the camera's colour curves, the mission's heart and brain
    /// markers and the deer's skins go on together, and off together.
    void InfraredFunc();

private:
    /// The mission's markers on, or off; false when a marker path was broken (already reported).
    bool InfraredActiveFunc();
    bool InfraredDeActiveFunc();
    bool switchMarkers(bool active);
    void setUpMission(int mission);
    void chooseRig();
    /// Enables the first camera on the rig or among its active children; nullptr if it has none.
    Camera* enableRigCamera() const;
    /// Puts the rig where `stand` is, turned as it is.
    void moveRigTo(const SceneObject* stand) const;

    bool lvlOnce = false;
    bool sOnce = false;
    bool once = false;
};

/// What a weapon rig needs (one of the level manager's, or a vehicle's gunner, which
/// boarding activates rather than the level manager): the "Player" tag, inactive at the start,
/// the two children animals and shooters look at, the player's damage, controller, hurt sound,
/// gun and camera, and one main camera with the infrared curves switched off.
void checkWeaponRig(ContractCheck& check, const SceneObject& rig, const std::string& field, bool chosenByLevel);

} // namespace tg
