/*
 * Takes damage off an animal's hit points and carries out its death. Both ApplyDamage overloads go
 * through takeDamage; the one with a suffix calls Dead itself, while the other leaves the death to
 * onFrame, which picks a random body. Dead hides the animal, counts the kill and spawns the body,
 * and AfterDead scores with the distance takeDamage stored.
 */
#include "targets/DamageManager.h"

#include "mission/LevelManager.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/kit/ScoreDisplay.h"
#include "platform/minimap/MiniMapMarker.h"

#include <algorithm>

namespace tg {

namespace {
constexpr float kDeadBodyLife = 5.f;
constexpr int kHeadShotSuffix = 2;
constexpr int kHeadShotFactor = 5;
} // namespace

// Returns false once the points are used up and leaves the stored distance alone, so further
// bullets in a dying animal neither count a second kill nor alter the shot distance.
bool DamageManager::takeDamage(int amount, float distance) {
    if (hp < 1) return false;  // dead or already dying
    hp -= amount;
    distancedamage = distance;
    return true;
}

void DamageManager::ApplyDamage(int damage, Vec3 /*velosity*/, float distance) { takeDamage(damage, distance); }

void DamageManager::ApplyDamage(int damage, Vec3 /*velosity*/, float distance, int suffix) {
    // With hp 100, two hits of 60 leave 40 and then -20, and the second calls Dead; a third is
    // refused by takeDamage.
    if (takeDamage(damage, distance) && hp <= 0) Dead(suffix);
}

void DamageManager::onFrame() {
    if (hp > 0) return;
    const int bodies = static_cast<int>(deadbody.size());
    // Both ends of the range can be drawn, hence bodies - 1. Without bodies the 0 passed on still
    // hides the animal.
    Dead(bodies > 0 ? Random::range(0, bodies - 1) : 0);
}

void DamageManager::Dead(int suffix) {
    SceneObject& animal = object();
    animal.setActive(false);
    // The animal is already hidden here, so an index outside deadbody makes it vanish with no body
    // and no change to the count.
    if (suffix < 0 || deadbody.empty() || static_cast<std::size_t>(suffix) >= deadbody.size()) return;
    // Only a kill that leaves a body counts toward the mission.
    if (LevelManager* level = LevelManager::instance.get(); level && !level->destroyed()) --LevelManager::deers;
    if (SceneObject* body = engine().instantiate(deadbody[static_cast<std::size_t>(suffix)], animal.position(), animal.rotation()))
        engine().destroy(body, kDeadBodyLife);
    if (auto* marker = get<MiniMapMarker>()) engine().destroy(marker);
    animal.setActive(false);
}

void DamageManager::AfterDead(int suffix) {
    // With the default Score of 10, suffix 2 earns 50 points and any other suffix 10.
    const int points = suffix == kHeadShotSuffix ? Score * kHeadShotFactor : Score;
    if (ScoreDisplay* display = engine().findComponent<ScoreDisplay>()) display->AddScore(points, distancedamage);
}

void DamageManager::CopyTransformsRecurse(const SceneObject& src, SceneObject& dst) {
    dst.setPosition(src.position());
    dst.setRotation(src.rotation());
    for (std::size_t i = 0; i < dst.childCount(); ++i) {
        SceneObject* d = dst.child(i);
        for (std::size_t j = 0; j < src.childCount(); ++j)
            if (src.child(j)->name() == d->name()) {
                CopyTransformsRecurse(*src.child(j), *d);
                break;
            }
    }
}

void DamageManager::checkContract(ContractCheck& check) const {
    const auto unset = std::count_if(deadbody.begin(), deadbody.end(), [](const TemplateRef& t) { return !t; });
    if (unset) check.problem("DamageManager.deadbody has " + std::to_string(unset) + " unset entries");
}

TG_COMPONENT(DamageManager) {
    TG_FIELD(c, deadbody);
    TG_FIELD(c, hitsound);
    TG_FIELD(c, hp);
    TG_FIELD(c, Score);
    TG_OP(c, Dead);
    TG_OP(c, AfterDead);
}

} // namespace tg
