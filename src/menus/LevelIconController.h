#pragma once
// A level button of the level selection: usable only once its mission is unlocked, with its
// lock look swapped for the unlocked look. The progress is read once, when the menu starts.
//
// Scene contract: the object carries a Button and two children: child 0 the lock look
// (active as built), child 1 the unlocked look (inactive as built). `level` is the
// button's mission number, 1 to 20.

#include "platform/Component.h"

namespace tg {

class LevelIconController : public Component {
public:
    int level = 0;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

private:
    int n = 0;
};

} // namespace tg
