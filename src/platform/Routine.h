#pragma once
// Stepwise routines on C++20 coroutines. A routine is a member function returning Routine:
//
//   Routine TextTyper::TypeText() {
//       for (char ch : message) { txt->text += ch; co_await waitSeconds(letterPause); }
//   }
//   ... startRoutine(TypeText());
//
// A routine runs at once up to its first wait; the engine resumes it in the routine phase
// of a later frame. Waits count scaled time, so they stand still while the time scale is 0.

#include <coroutine>
#include <utility>

namespace tg {

struct RoutineWait {
    enum class Kind { None, Frame, Seconds } kind = Kind::None;
    double seconds = 0.0;  // for Seconds: how long, turned into a wake time by the engine
    double wakeTime = 0.0;
    unsigned long long frame = 0;  // the frame in which the wait began
    bool armed = false;            // the engine has seen this wait and set its wake time
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Frame, 0.0, 0.0, 0, false};
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Seconds, seconds, 0.0, 0, false};
    }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame.
inline WaitFrame nextFrame() { return {}; }
/// Resumes once this many seconds of scaled time have passed.
inline WaitSeconds waitSeconds(double s) { return {s}; }

} // namespace tg
