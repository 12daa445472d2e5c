/*
 * Runs coroutines as tasks that the runner resumes at most once per pass. A task owns its root
 * coroutine, and `leaf` marks the innermost one, which is where resuming continues. Awaiting a
 * wait records its kind, frame and deadline in the task; Tick later checks these and resumes the
 * leaf. A finished child hands control straight to its parent, while a finished root marks the
 * task done. Done tasks stay in the list until a sweep outside any pass frees them.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <exception>

namespace pb {

// A nested routine jumps directly into its waiting parent within the same resume, so returning
// from a child costs no frame. Without a parent, the no-op handle gives control back to Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

// The exception ends here: the failed routine counts as finished, so a parent awaiting it carries
// on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("Routine failed: {}", e.what());
    } catch (...) {
        log::Error("Routine failed with an unknown exception");
    }
}

// Returning the child's handle starts it at once, in the same frame.
std::coroutine_handle<> Routine::Awaiter::Attach(RoutineTask* task, std::coroutine_handle<> parent) noexcept {
    auto& p = child.promise();
    p.task = task;
    p.continuation = parent;
    if (task) task->leaf = child;
    return child;
}

namespace {
// Resets `leaf` because it still names the finished child after a parent has continued; resuming
// that one would be invalid.
RoutineTask* TaskOf(std::coroutine_handle<Routine::promise_type> h) {
    RoutineTask* t = h.promise().task;
    if (t) t->leaf = h;
    return t;
}
} // namespace

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    if (RoutineTask* t = TaskOf(h)) {
        t->wait = WaitKind::NextFrame;
        t->waitFrame = t->runner->frame();
    }
}

// Negative times count as 0, which still waits for a later frame. At time 2.0, a wait of 0.5 sets
// the deadline to 2.5.
void Seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    if (RoutineTask* t = TaskOf(h)) {
        t->wait = WaitKind::Seconds;
        t->waitFrame = t->runner->frame();
        t->deadline = t->runner->clock().time() + (this->t > 0 ? this->t : 0);
    }
}

void RealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    if (RoutineTask* tk = TaskOf(h)) {
        tk->wait = WaitKind::RealSeconds;
        tk->waitFrame = tk->runner->frame();
        tk->deadline = tk->runner->clock().unscaledTime() + (t > 0 ? t : 0);
    }
}

void Until::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    if (RoutineTask* t = TaskOf(h)) {
        t->wait = WaitKind::Until;
        t->waitFrame = t->runner->frame();
        t->until = std::move(pred);
    }
}

uint64_t RoutineRunner::frame() const { return clock_.frameCount(); }

RoutineRunner::~RoutineRunner() {
    for (auto& t : tasks_) t->root = Routine();
}

// Runs the routine up to its first wait before returning. The result is 0 both for an invalid
// routine and for one that has already ended, so a nonzero id means it is still waiting.
RoutineId RoutineRunner::Start(Routine r, const void* owner) {
    if (!r.Valid()) return 0;
    auto task = std::make_unique<RoutineTask>();
    task->runner = this;
    task->owner = owner;
    task->id = ++nextId_;
    task->root = std::move(r);
    task->root.handle_.promise().task = task.get();
    task->leaf = task->root.handle_;
    RoutineTask& ref = *task;
    tasks_.push_back(std::move(task));
    const RoutineId id = ref.id;
    // The vector may grow while the routine runs (it can start others), so keep the task pointer.
    Resume(ref);
    if (ref.done) {
        Sweep();
        return 0;
    }
    return id;
}

bool RoutineRunner::Ready(const RoutineTask& t) const {
    if (t.done || t.killRequested) return false;
    // A wait belongs to the frame it started in, wherever in that frame it started (Update, a
    // fixed step, a contact callback, a click, or between frames): only a later frame's pass
    // resumes it.
    const bool laterFrame = frame() > t.waitFrame;
    switch (t.wait) {
    case WaitKind::None: return true;
    case WaitKind::NextFrame: return laterFrame;
    case WaitKind::Seconds: return laterFrame && clock_.time() >= t.deadline;
    case WaitKind::RealSeconds: return laterFrame && clock_.unscaledTime() >= t.deadline;
    // An empty predicate passes on the next frame.
    case WaitKind::Until: return laterFrame && (!t.until || t.until());
    }
    return false;
}

void RoutineRunner::Resume(RoutineTask& t) {
    // The old wait is cleared before resuming, since the coroutine records its next one during the
    // call.
    t.wait = WaitKind::None;
    t.until = nullptr;
    // While set, Kill only leaves a request: destroying a coroutine that is executing is undefined
    // behaviour.
    t.resuming = true;
    t.leaf.resume();
    t.resuming = false;
    if (t.killRequested) Kill(t);
}

void RoutineRunner::Tick() {
    ++walking_;
    // Routines started during the pass land beyond `n`; Start has already run their first stretch.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t && Ready(*t)) Resume(*t);
    }
    --walking_;
    Sweep();
}

void RoutineRunner::Kill(RoutineTask& t) {
    if (t.done && !t.root.Valid()) return;
    if (t.resuming) {
        t.killRequested = true;
        return;
    }
    // Set before the frames go, so destructors that ask IsRunning get false.
    t.done = true;
    t.root = Routine(); // destroys every frame of the chain; RAII runs, nothing resumes
    t.until = nullptr;
}

void RoutineRunner::KillOwner(const void* owner) {
    // Goes by index because destructors run by Kill may start routines and grow the vector.
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i] && tasks_[i]->owner == owner) Kill(*tasks_[i]);
    Sweep();
}

void RoutineRunner::Kill(RoutineId id) {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i] && tasks_[i]->id == id) Kill(*tasks_[i]);
    Sweep();
}

// A routine that has asked for its own kill still counts as running until it next suspends.
bool RoutineRunner::IsRunning(RoutineId id) const {
    for (auto& t : tasks_)
        if (t && t->id == id) return !t->done;
    return false;
}

size_t RoutineRunner::Count() const {
    size_t n = 0;
    for (auto& t : tasks_) n += t && !t->done;
    return n;
}

size_t RoutineRunner::CountOwned(const void* owner) const {
    size_t n = 0;
    for (auto& t : tasks_) n += t && !t->done && t->owner == owner;
    return n;
}

void RoutineRunner::Sweep() {
    // Erasing during a pass would shift the indices Tick is walking, so the pass sweeps once at
    // its end.
    if (walking_ > 0) return;
    for (auto& t : tasks_)
        if (t && t->done && !t->resuming) {
            t->root = Routine();
            t.reset();
        }
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) { return !t; });
}

} // namespace pb
