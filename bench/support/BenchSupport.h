#pragma once
// What every game benchmark shares: counting allocations, where the scenes are, and the
// figures each benchmark prints next to its time (its share of a 60 Hz frame, allocations).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace tg::bench {

/// A frame at 60 frames a second.
inline constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

/// Every allocation made since the program started: through operator new (any form) and
/// through malloc and its kin.
std::uint64_t allocations();
/// Of those, the ones through malloc and its kin (C code, the physics library).
std::uint64_t mallocs();

/// The shipped scenes ($TALLGRASS_BENCH_SCENES overrides, to measure scenes not yet in the tree).
std::filesystem::path shippedScenes();
/// The benchmarks' own fixture scenes (tests/scenes).
std::filesystem::path fixtureScenes();

/// Sums the measured stretches of a benchmark and prints them as counters: the mean in
/// microseconds ("us"), as a share of the frame budget ("budget_%"), the slowest one
/// ("worst_us"), the allocations per iteration ("allocs") and how many of them went through
/// malloc ("mallocs").
class Tally {
public:
    void add(double seconds, std::uint64_t allocations, std::uint64_t mallocs) {
        seconds_ += seconds;
        worst_ = seconds > worst_ ? seconds : worst_;
        allocations_ += allocations;
        mallocs_ += mallocs;
        ++count_;
    }
    void report(benchmark::State& state) const;

private:
    double seconds_ = 0.0;
    double worst_ = 0.0;
    std::uint64_t allocations_ = 0;
    std::uint64_t mallocs_ = 0;
    std::uint64_t count_ = 0;
};

/// The allocations of a benchmark timed by its own loop, per iteration ("allocs", "mallocs"
/// as a Tally prints them): taken as the loop starts, printed when it is over.
class LoopAllocations {
public:
    LoopAllocations() : allocations_(allocations()), mallocs_(mallocs()) {}
    void report(benchmark::State& state) const;

private:
    std::uint64_t allocations_, mallocs_;
};

/// With $TALLGRASS_BENCH_ITERATIONS set, a benchmark runs exactly that many iterations (to
/// count instructions under callgrind, see bench/callgrind.sh).
void fixedIterations(benchmark::internal::Benchmark* b);

/// Runs `work`, adds its wall time and allocations to the tally and gives back the seconds.
template <class F>
double timed(Tally& tally, F& work) {
    const std::uint64_t before = allocations(), mallocsBefore = mallocs();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    tally.add(s, allocations() - before, mallocs() - mallocsBefore);
    return s;
}

/// Times one stretch of work: wall time and the allocations made in it. The benchmark's own
/// time (manual time) is set from it, so work outside it (setting a take up) is never counted.
/// Never inlined: callgrind counts exactly what runs inside it (--toggle-collect).
template <class F>
[[gnu::noinline]] void measure(benchmark::State& state, Tally& tally, F&& work) {
    state.SetIterationTime(timed(tally, work));
}

/// Marks the end of one measured part: bench/callgrind_frames.sh has callgrind write out what
/// was counted since the last mark, so every frame of a whole mission gets its own count.
extern "C" void tg_bench_part_done();

/// Times one part of an iteration (a frame of a whole mission) the same way, adding its wall
/// time to `seconds`; the caller sets the iteration's time from the parts.
template <class F>
[[gnu::noinline]] void measure(Tally& tally, double& seconds, F&& work) {
    seconds = timed(tally, work);
    tg_bench_part_done();
}

} // namespace tg::bench
