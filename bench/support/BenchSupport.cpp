/*
 * Replaces the program's global allocation functions with counting ones and turns the counts into
 * benchmark counters. Two process-wide counters, one for operator new and one for malloc and its
 * kin, grow and are never reset. A measurement therefore reads them before and after its work and
 * takes the difference, which includes what other threads allocated meanwhile.
 */
#include "support/BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own allocator, under the names it keeps for those who replace malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Constant-initialised, so allocations made by other static constructors before main are counted
// too. Relaxed order is enough because no other data is published through these counters.
std::atomic<std::uint64_t> newCount{0};
std::atomic<std::uint64_t> mallocCount{0};

// A size of 0 becomes 1 because malloc(0) may return null, which would be taken here for exhausted
// memory and throw.
void* allocate(std::size_t size) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = __libc_malloc(size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = __libc_memalign(static_cast<std::size_t>(align), size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void countMalloc() { mallocCount.fetch_add(1, std::memory_order_relaxed); }
} // namespace

// malloc and its kin, so that what C code and the physics library allocate (Bullet goes
// through malloc, not operator new) is counted too. operator new below goes to glibc directly
// and is counted once, on its own.
extern "C" {
void* malloc(std::size_t size) noexcept {
    countMalloc();
    // Calling malloc here instead would re-enter this function without end.
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    countMalloc();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    // One call counts as one allocation, even when the block grows in place.
    countMalloc();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    countMalloc();
    return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    countMalloc();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    // Alignment must be a power of two and at least a pointer's size: 24 fails because 24 & 23 is
    // 16. A refused call is not counted.
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return 22;  // EINVAL
    countMalloc();
    void* p = __libc_memalign(align, size);
    // The error is the return value, and `*out` stays untouched on failure.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) noexcept { __libc_free(p); }
}

// The program's own operator new, so a benchmark can tell how often a frame allocates.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        // The exception must end here: leaving a noexcept function would terminate the program.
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
// Every form of delete can share one free, since glibc's memalign blocks are released like its
// malloc blocks.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }

// The empty asm statement keeps calls to this otherwise empty function from being optimised away.
extern "C" [[gnu::noinline]] void tg_bench_part_done() { asm volatile(""); }

namespace tg::bench {

std::uint64_t allocations() { return newCount.load(std::memory_order_relaxed) + mallocs(); }
std::uint64_t mallocs() { return mallocCount.load(std::memory_order_relaxed); }

std::filesystem::path shippedScenes() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("TALLGRASS_BENCH_SCENES"); dir && *dir) return dir;
    return TG_SHIPPED_SCENES_DIR;
}

std::filesystem::path fixtureScenes() { return TG_BENCH_FIXTURES_DIR; }

void fixedIterations(benchmark::internal::Benchmark* b) {
    // Text that is no number reads as 0 and leaves the iteration count alone.
    if (const char* n = std::getenv("TALLGRASS_BENCH_ITERATIONS"); n && std::atoi(n) > 0) b->Iterations(std::atoi(n));
}

// Stretches of 2, 3 and 4 ms give us 3000, budget_% 18 and worst_us 4000. An empty tally prints no
// counters, which also avoids dividing by zero.
void Tally::report(benchmark::State& state) const {
    if (count_ == 0) return;
    const double mean = seconds_ / static_cast<double>(count_);
    state.counters["us"] = mean * 1e6;
    state.counters["budget_%"] = mean / kFrameBudgetSeconds * 100.0;
    state.counters["worst_us"] = worst_ * 1e6;
    state.counters["allocs"] = static_cast<double>(allocations_) / static_cast<double>(count_);
    state.counters["mallocs"] = static_cast<double>(mallocs_) / static_cast<double>(count_);
}

void LoopAllocations::report(benchmark::State& state) const {
    // At least 1, so a loop that never ran does not divide by zero.
    const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allocs"] = static_cast<double>(allocations() - allocations_) / n;
    state.counters["mallocs"] = static_cast<double>(mallocs() - mallocs_) / n;
}

} // namespace tg::bench
