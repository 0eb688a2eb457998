#pragma once
// The hit points of one animal, on the root of its tree. Hit zones pass their damage here;
// when the points run out the animal vanishes and, when the zone's dead-body index picks
// one of its dead bodies, the kill is counted and that body lies in its place for a while.

#include "platform/Component.h"
#include "platform/Registry.h"

#include <string>
#include <vector>

namespace tg {

class DamageManager : public Component {
public:
    std::vector<TemplateRef> deadbody;  // picked by the hit zone's dead-body index
    std::vector<std::string> hitsound;
    int hp = 100;
    int Score = 10;

    /// Damage without the death check; a death then follows in the next frame.
    void ApplyDamage(int damage, Vec3 velosity, float distance);
    /// Damage from a hit zone; a hit that uses up the points kills at once.
    void ApplyDamage(int damage, Vec3 velosity, float distance, int suffix);
    void Dead(int suffix);
    /// Hands the kill's points and shot distance to the score display.
    void AfterDead(int suffix);
    /// Poses `dst` like `src`, and each child of `dst` like the child of `src` of the same name.
    void CopyTransformsRecurse(const SceneObject& src, SceneObject& dst);

    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    /// Distance of the last shot that did damage.
    float lastShotDistance() const { return distancedamage; }

private:
    bool takeDamage(int amount, float distance);

    float distancedamage = 0.f;
    bool once = false;
};

} // namespace tg
