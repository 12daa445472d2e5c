#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pb {

class Clock;
class RoutineRunner;
struct RoutineTask;

/// A timed routine: a C++20 coroutine that awaits NextFrame, Seconds, RealSeconds, Until or
/// another Routine. Started through a component (which owns it) or a RoutineRunner.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    /// Awaiting a routine runs it at once; the awaiting routine continues when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            return Attach(parent.promise().task, parent);
        }
        void await_resume() const noexcept {}
        std::coroutine_handle<> Attach(RoutineTask* task, std::coroutine_handle<> parent) noexcept;
    };
    Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

private:
    friend class RoutineRunner;
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, Until };

/// One running top-level routine and what it waits for.
struct RoutineTask {
    Routine root;
    std::coroutine_handle<> leaf;
    RoutineRunner* runner = nullptr;
    const void* owner = nullptr;
    uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    uint64_t waitFrame = 0;
    double deadline = 0;
    std::function<bool()> until;
    bool done = false;
    bool resuming = false;
    bool killRequested = false;
};

/// Resumes the routine at the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

/// Waits `t` seconds of scaled time; the deadline is fixed when the wait starts and it never
/// resumes in the frame it started.
struct Seconds {
    float t;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

/// Waits `t` seconds of unscaled (real) time.
struct RealSeconds {
    float t;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the predicate holds, checked once per frame from the next frame on.
/// With g++ 12, name it before awaiting when its lambda captures anything with a destructor
/// (`Until wait{...}; co_await wait;`): a temporary one is destroyed twice.
struct Until {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

/// Owns running routines, resumes them once per frame and kills them with their owners.
class RoutineRunner {
public:
    explicit RoutineRunner(const Clock& clock) : clock_(clock) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Runs `r` at once up to its first wait; returns 0 when it finished right away.
    RoutineId Start(Routine r, const void* owner);
    /// Resumes every routine whose wait is over, once per frame; a wait started in this frame
    /// (before, during or after this pass) waits for a later frame's pass.
    void Tick();
    /// Ends the owner's routines silently (no code after their current wait runs). A routine
    /// that is being resumed right now is ended when its resume returns.
    void KillOwner(const void* owner);
    void Kill(RoutineId id);
    bool IsRunning(RoutineId id) const;
    size_t Count() const;
    size_t CountOwned(const void* owner) const;

    const Clock& clock() const { return clock_; }
    /// The frame a wait started now belongs to: the clock's frame count.
    uint64_t frame() const;

private:
    void Resume(RoutineTask& task);
    bool Ready(const RoutineTask& task) const;
    void Kill(RoutineTask& task);
    void Sweep();

    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    uint64_t nextId_ = 0;
    int walking_ = 0;
};

} // namespace pb
