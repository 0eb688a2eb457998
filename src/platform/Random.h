#pragma once
// The one random source of the game. Seeded at start, so a run with a seed repeats itself.

#include <cstdint>
#include <random>

namespace tg {

class Random {
public:
    static void seed(std::uint64_t s);
    /// Uniform whole number in [lo, hi]; hi below lo gives lo.
    static int range(int lo, int hi);
    /// Uniform number in [0, 1].
    static float value();

private:
    static std::mt19937_64& engine();
};

} // namespace tg
