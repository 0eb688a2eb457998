#pragma once
// Where the members of the waypoint movement family differ, one row per class, side by side.
// Everything else (modes, roar, steering, gravity, route) is the same for all of them and
// lives in WaypointAnimal.

namespace tg {

struct MovementRules {
    /// Looks up the protected deer at set-up in every mission, not only in the prey missions.
    bool preyInEveryMission;
    /// Speed given to the run clip while charging; 0 leaves the clip's speed as it is.
    float chargeClipSpeed;
    /// Arriving in reach makes an opening attack with attack clip 0 before the repeat attacks.
    bool openingAttack;
    /// The first attack clip a repeat attack may draw (the last is always the last one).
    int firstRepeatClip;
    float repeatClipSpeed;
    /// The attack countdown is tested before it is run down (else run down, then tested).
    bool testTimerFirst;
    /// Each attack on the prey sends "PreyDeath" to "GUI_Manager".
    bool reportsPreyDeath;
    /// Wandering draws walk-or-pause decisions on the think counter; otherwise it walks on.
    bool thinks;
    /// Slope limit while wandering, degrees.
    float wanderSlope;
};

// Fleeing is not a row: only the classes with a `wild` field can be tame, and a tame animal
// flees where the others charge. Columns: prey in every mission, charge clip speed, opening
// attack, first repeat clip ("1st") and repeat clip speed, timer tested first, reports "PreyDeath",
// thinks on frames, wander slope.
//
//                                                      prey   charge opening 1st  speed  timer  report thinks slope
inline constexpr MovementRules kAnimalMovementRules    {false, 0.9f,  true,   1,   0.75f, false, false, true,  70.f};
inline constexpr MovementRules kAnimalMovementFreeRules{true,  0.9f,  true,   1,   0.75f, false, true,  false, 45.f};
inline constexpr MovementRules kLoinMovementRules      {true,  0.9f,  true,   1,   0.75f, false, true,  true,  45.f};
inline constexpr MovementRules kBearMovementRules      {true,  0.95f, true,   1,   0.95f, false, true,  true,  45.f};
inline constexpr MovementRules kWolfMovementRules      {true,  0.f,   false,  0,   0.75f, true,  true,  true,  45.f};

} // namespace tg
