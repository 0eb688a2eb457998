#pragma once
// The members of the waypoint family that a scene may set tame or wild (AnimalMovement and
// AnimalMovementFree): their sound array is `animalSounds` and their `wild` switch decides
// between charging and fleeing. They differ only in their row of MovementRules.

#include "animals/WaypointAnimal.h"

namespace tg {

class WildAnimal : public WaypointAnimal {
public:
    std::vector<std::string> animalSounds;  // 0 the roar, 1 the attack sound
    bool wild = false;  // alarmed: charges and attacks; tame: flees along the route

    /// The family's fields, then these two, registered for the member class `T`.
    template <class T>
    static void describe(ClassBuilder<T>& c) {
        WaypointAnimal::describe(c);
        TG_FIELD(c, animalSounds);
        TG_FIELD(c, wild);
    }

protected:
    explicit WildAnimal(const MovementRules& rules) : WaypointAnimal(rules) {}
    const std::vector<std::string>& sounds() const override { return animalSounds; }
    bool isWild() const override { return wild; }
};

} // namespace tg
