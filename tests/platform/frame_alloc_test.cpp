// A frame that makes nothing new must not allocate: animals walking their route over the
// terrain and through a trigger zone, a body resting on the ground, a repeating timed call and
// a routine that keeps waiting. Counted with this test program's own operator new.
//
// The sanitizer builds keep their own allocator (it checks every new against its delete), so
// there the count is not taken and the test is skipped.

#include "support/AllocationCount.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TG_COUNT_ALLOCATIONS 0
#else
#define TG_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<unsigned long long> allocations{0};
}

#if TG_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace tg::test {

bool allocationsCounted() { return TG_COUNT_ALLOCATIONS != 0; }
unsigned long long allocationsMade() { return allocations.load(); }

/// Beats by a repeating timed call and counts the waits of its routine.
class FrameAllocHeartbeat : public Component {
public:
    int beats = 0;
    int waits = 0;
    void onStart() override {
        invokeRepeating("Beat", 0.1f, 0.25f);
        startRoutine(keepWaiting());
    }
    void Beat() { ++beats; }

private:
    Routine keepWaiting() {
        for (;;) {
            co_await waitSeconds(0.3);
            ++waits;
        }
    }
};

TG_COMPONENT(FrameAllocHeartbeat) { c.op("Beat", &FrameAllocHeartbeat::Beat); }

namespace {

TEST(FrameAllocations, ASteadyFrameOfASmallSceneAllocatesNothing) {
    if (!TG_COUNT_ALLOCATIONS) GTEST_SKIP() << "the sanitizers count allocations their own way";
    Log::setEcho(false);
    EngineConfig config;
    config.scenesDir = TG_TEST_SCENES_DIR;
    Engine engine(config);
    ASSERT_TRUE(engine.loadSceneNow("bench_steady"));
    auto* heart = engine.createObject("Heart")->add<FrameAllocHeartbeat>();
    // Long enough for every list the frame keeps to have grown to the most it ever holds.
    for (int i = 0; i < 1200; ++i) engine.runFrame(1.f / 60.f);
    const int beats = heart->beats, waits = heart->waits;

    const unsigned long long before = allocations.load();
    for (int i = 0; i < 1200; ++i) engine.runFrame(1.f / 60.f);
    const unsigned long long made = allocations.load() - before;
    Log::setEcho(true);

    EXPECT_EQ(made, 0u) << "allocations in 1200 steady frames";
    EXPECT_GT(heart->beats, beats + 70) << "the timed call kept running";
    EXPECT_GT(heart->waits, waits + 60) << "the routine kept running";
    EXPECT_GT(engine.physics().stepCount(), 1500u);
}

} // namespace
} // namespace tg::test
