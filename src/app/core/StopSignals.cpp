#include "app/core/StopSignals.h"

#include "platform/Engine.h"

#include <atomic>
#include <csignal>

namespace tg {
namespace {

std::atomic<Engine*> target{nullptr};
volatile std::sig_atomic_t caught = 0;
struct sigaction previousInt, previousTerm;

extern "C" void onStop(int signal) {
    caught = signal;
    if (Engine* e = target.load()) e->quit();
}

} // namespace

StopSignals::StopSignals(Engine& engine) {
    static_assert(std::atomic<Engine*>::is_always_lock_free);
    caught = 0;
    target.store(&engine);
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    // Once caught, the next one has its default effect: a run that does not end can still be stopped.
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, &previousInt);
    sigaction(SIGTERM, &sa, &previousTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    target.store(nullptr);
}

int StopSignals::received() { return caught; }

const char* StopSignals::name(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}

} // namespace tg
