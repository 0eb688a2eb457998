/*
 * Changes the stored coin balance and first-run settings in place, reading a missing coin balance
 * or first-run mark as 0.
 */
#include "mission/StoredProgress.h"

#include "mission/SettingsKeys.h"
#include "platform/Settings.h"

#include <limits>

namespace tg {

int addCoins(int a, int b) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The limit is compared before adding, because signed overflow is undefined: with b = 10, any
    // a above kMax - 10 gives kMax.
    if (b > 0 && a > kMax - b) return kMax;
    if (b < 0 && a < kMin - b) return kMin;
    return a + b;
}

int changeCoins(Settings& store, int delta) {
    const int balance = addCoins(store.getInt(keys::kCoins, 0), delta);
    store.setInt(keys::kCoins, balance);
    return balance;
}

void writeFirstRun(Settings& store) {
    if (store.getInt(keys::kFirstTime, 0) != 0) return;
    store.setInt(keys::kVolume, 1);
    store.setInt(keys::kFirstTime, 1);
}

} // namespace tg
