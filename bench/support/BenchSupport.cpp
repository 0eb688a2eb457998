/*
 * Replaces the global operator new and delete with versions that count each request before calling
 * malloc or aligned_alloc, and turns the sums in a Tally into benchmark counters. timed() reads
 * allocations() before and after the work, so the difference between two readings matters, not the
 * total. One counter serves all threads, so allocations another thread makes during a measured
 * stretch are included.
 */
#include "support/BenchSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by static constructors before main are counted
// correctly.
std::atomic<std::uint64_t> allocationCount{0};

void* allocate(std::size_t size) {
    // Relaxed order is enough, since no other data is published through the counter.
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure below and throw.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants the size to be a multiple of the alignment.
    const std::size_t rounded = (size + a - 1) / a * a;
    // Size 20 with alignment 16 gives 35 / 16 * 16 = 32; size 0 rounds to 0 and so takes one whole
    // alignment.
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}
} // namespace

// The program's own operator new, so a benchmark can tell how often a frame allocates.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        // The nothrow form reports failure as null, but the attempt has already been counted.
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// free takes memory from both malloc and aligned_alloc, so every form of delete can ignore its
// size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// The empty volatile asm counts as a side effect, which keeps calls to this function from being
// optimised away.
extern "C" [[gnu::noinline]] void tg_bench_part_done() { asm volatile(""); }

namespace tg::bench {

std::uint64_t allocations() { return allocationCount.load(std::memory_order_relaxed); }

std::filesystem::path shippedScenes() {
    if (const char* dir = std::getenv("TALLGRASS_BENCH_SCENES"); dir && *dir) return dir;
    return TG_SHIPPED_SCENES_DIR;
}

std::filesystem::path fixtureScenes() { return TG_BENCH_FIXTURES_DIR; }

void fixedIterations(benchmark::internal::Benchmark* b) {
    // atoi gives 0 for text without a number, and then the iteration count is left alone.
    if (const char* n = std::getenv("TALLGRASS_BENCH_ITERATIONS"); n && std::atoi(n) > 0) b->Iterations(std::atoi(n));
}

void Tally::report(benchmark::State& state) const {
    // Nothing was timed, so there is no mean to divide out and no counters appear.
    if (count_ == 0) return;
    const double mean = seconds_ / static_cast<double>(count_);
    state.counters["us"] = mean * 1e6;
    // A mean of 0.002 s shows as 2000 us and 12 % of the 1/60 s budget.
    state.counters["budget_%"] = mean / kFrameBudgetSeconds * 100.0;
    state.counters["worst_us"] = worst_ * 1e6;
    state.counters["allocs"] = static_cast<double>(allocations_) / static_cast<double>(count_);
}

} // namespace tg::bench
