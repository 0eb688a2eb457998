#pragma once
// The ordinary hit zone of an animal that may be killed: a hit becomes damage on the
// animal's damage manager, with the zone's multiplier and dead-body index.

#include "targets/DamageZone.h"

namespace tg {

class Hit_Body_Beer : public DamageZone {
public:
    void checkContract(ContractCheck& check) const override;
};

} // namespace tg
