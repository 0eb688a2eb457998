#include "targets/Hit_Body_Deer.h"

#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "platform/ContractCheck.h"
#include "platform/Log.h"
#include "targets/HitZone.h"

namespace tg {

namespace {
constexpr float kGameOverDelay = 0.5f;
} // namespace

void Hit_Body_Deer::OnHit(const RayHit& hit, Brenn_Bullet& bullet) {
    DamageZone::OnHit(hit, bullet);
    // A kill above has just taken one off; the protected deer was never a target.
    ++LevelManager::deers;
    invoke("GameOverFunc", kGameOverDelay);
}

void Hit_Body_Deer::GameOverFunc() {
    // Without a game manager the failure is skipped, but the log line is still written.
    if (GameManagerScript* gm = GameManagerScript::Instance.get()) gm->fail(FailReason::ProtectedDeerShot);
    Log::info("Game Over func");
}

void Hit_Body_Deer::checkContract(ContractCheck& check) const {
    hitzone::checkZone(check, damageManage, RootObject);
}

TG_COMPONENT(Hit_Body_Deer) {
    DamageZone::describe(c);
    TG_OP(c, GameOverFunc);
}

} // namespace tg
