#include "platform/Random.h"

namespace tg {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e(1);
    return e;
}

void Random::seed(std::uint64_t s) { engine().seed(s); }

// Distributions are written out rather than taken from <random>, whose results differ
// between standard libraries; a seed must give the same game everywhere.
int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(engine()() % span));
}

float Random::value() { return static_cast<float>(static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740991.0)); }

} // namespace tg
