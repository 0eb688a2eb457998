/*
 * Registers the ordinary zone and checks that its hits can do damage and its kills can count.
 */
#include "targets/Hit_Body_Beer.h"

#include "platform/ContractCheck.h"
#include "targets/HitZone.h"

namespace tg {

void Hit_Body_Beer::checkContract(ContractCheck& check) const {
    const DamageManager* manager = hitzone::checkZone(check, damageManage, RootObject);
    // With three dead bodies, suffixes 0 to 2 pass and 3 is reported, since Dead would return
    // before lowering the count.
    if (manager && (Suffix < 0 || static_cast<std::size_t>(Suffix) >= manager->deadbody.size()))
        check.problem("Hit_Body_Beer.Suffix " + std::to_string(Suffix) + " selects no dead body (DamageManager.deadbody holds " +
                      std::to_string(manager->deadbody.size()) + "), so kills through this zone do not count");
}

TG_COMPONENT(Hit_Body_Beer) { DamageZone::describe(c); }

} // namespace tg
