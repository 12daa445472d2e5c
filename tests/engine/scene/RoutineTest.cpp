/*
 * Checks when coroutine routines resume and what ends them early. Runner's routines write to its
 * log at their stages, so a test starts one, steps frames of 1/60 s and reads from the log how far
 * it got. HookCaller instead triggers FrameWaiter's waits from a chosen hook, and the frame
 * numbers noted there are compared. Count() shows whether killed routines have really left the
 * World, which the log alone cannot tell once their owner is freed.
 */
#include "engine/scene/World.h"
#include "tests/engine/scene/FrameWaiter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pb;

namespace {

// Lives inside a coroutine's frame, so its destructor runs whether the routine finishes or is
// killed. "guard released" without "completed" therefore means killed. The log it points to must
// outlive the routine.
struct Guard {
    std::vector<std::string>* log;
    ~Guard() { log->push_back("guard released"); }
};

struct Runner : Component {
    std::vector<std::string> log;

    Routine WaitThenMark(float seconds) {
        log.push_back("begin");
        co_await Seconds{seconds};
        log.push_back("done");
    }
    Routine GuardedWait() {
        Guard g{&log};
        co_await Seconds{1.0f};
        log.push_back("completed");
    }
    Routine Child(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        log.push_back("child end");
    }
    Routine Parent() {
        log.push_back("parent begin");
        co_await Child(2);
        log.push_back("parent end");
    }
    Routine SelfDeactivating() {
        log.push_back("before");
        gameObject().SetActive(false); // kill requested while this routine is resuming
        // Still logged because the kill takes effect once the routine suspends, at the co_await
        // below.
        log.push_back("after, same resume");
        co_await NextFrame{};
        log.push_back("never");
    }
    // The flag is read through the pointer at later checks, so it must outlive the routine.
    Routine WaitUntil(bool* flag) {
        co_await Until{[flag] { return *flag; }};
        log.push_back("until");
    }
};

class Routines : public ::testing::Test {
protected:
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
    }
    World world;
    GameObject* obj = world.CreateObject("r");
    Runner* r = obj->AddComponent<Runner>();
};

/// Starts its waiter's waits from one chosen hook, once, in the third frame.
struct HookCaller : Component {
    enum class Hook { Update, FixedUpdate, LateUpdate, Routine };
    Hook hook = Hook::Update;
    test::FrameWaiter* waiter = nullptr;
    bool done = false;

    void Update() override { From(Hook::Update); }
    void FixedUpdate() override { From(Hook::FixedUpdate); }
    void LateUpdate() override { From(Hook::LateUpdate); }
    void Start() override { StartRoutine(EveryFrame()); }
    // Loops for good so that one of its resumes falls in the frame that From waits for.
    Routine EveryFrame() {
        for (;;) {
            From(Hook::Routine);
            co_await NextFrame{};
        }
    }
    // Lets through just the chosen hook in frame 3. The done flag also covers a hook that runs
    // more than once in that frame.
    void From(Hook h) {
        if (h != hook || done || world().clock().frameCount() != 3) return;
        done = true;
        waiter->StartBoth();
    }
};

} // namespace

TEST(RoutineContract, AWaitStartedAnywhereInAFrameResumesInTheNextFramesPass) {
    using Hook = HookCaller::Hook;
    for (Hook hook : {Hook::Update, Hook::FixedUpdate, Hook::LateUpdate, Hook::Routine}) {
        SCOPED_TRACE(static_cast<int>(hook));
        World world;
        GameObject* g = world.CreateObject("caller");
        auto* waiter = g->AddComponent<test::FrameWaiter>();
        auto* caller = g->AddComponent<HookCaller>();
        caller->hook = hook;
        caller->waiter = waiter;
        // The waits start in frame 3 and should resume in frame 4. The two spare frames let a late
        // resume be recorded and show up as a wrong number.
        for (int i = 0; i < 6; ++i) world.Frame(1.0f / 60.0f);
        test::ExpectEachResumedTheNextFrame(*waiter);
    }
}

// Between frames the clock still holds the number of the frame just finished, so resuming in the
// coming frame also counts as one later.
TEST(RoutineContract, AWaitStartedBetweenFramesResumesInTheNextFrame) {
    World world;
    auto* waiter = world.CreateObject("w")->AddComponent<test::FrameWaiter>();
    world.Frame(1.0f / 60.0f);
    waiter->StartBoth();
    world.Frame(1.0f / 60.0f);
    test::ExpectEachResumedTheNextFrame(*waiter);
}

// The body runs inside StartRoutine up to its first co_await, and a wait of zero seconds still
// lasts until the next frame.
TEST_F(Routines, StartRunsToFirstWaitAndSecondsNeverResumesInTheSameFrame) {
    r->StartRoutine(r->WaitThenMark(0));
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    Step();
    EXPECT_EQ(r->log.back(), "done");
}

TEST_F(Routines, SecondsStretchWithTheTimeScale) {
    world.clock().SetTimeScale(0.5f);
    r->StartRoutine(r->WaitThenMark(1.0f));
    Step(100); // 100 frames of 1/60 s at half speed is 0.83 scaled seconds
    EXPECT_EQ(r->log.back(), "begin");
    // Now 125 frames, or about 1.04 scaled seconds, past the wait of 1.
    Step(25);
    EXPECT_EQ(r->log.back(), "done");
}

TEST_F(Routines, DeactivatingTheOwnerEndsTheRoutineWithoutCompletionAndReactivatingDoesNotResume) {
    r->StartRoutine(r->GuardedWait());
    Step(10);
    obj->SetActive(false);
    EXPECT_EQ(r->log, (std::vector<std::string>{"guard released"}));
    obj->SetActive(true);
    // Two seconds, well past the one-second wait, so a surviving routine would have logged
    // "completed".
    Step(120);
    EXPECT_EQ(r->log, (std::vector<std::string>{"guard released"}));
    EXPECT_EQ(world.routines().Count(), 0u);
}

// The step frees the Runner together with its log, so the test reads the World's count instead.
TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
    r->StartRoutine(r->GuardedWait());
    world.Destroy(obj);
    Step(120);
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(Routines, DestroyingOneComponentEndsItsRoutinesAndLeavesItsNeighboursRunning) {
    auto* neighbour = obj->AddComponent<Runner>();
    r->StartRoutine(r->GuardedWait());
    neighbour->StartRoutine(neighbour->WaitThenMark(0.5f));
    world.Destroy(r);
    EXPECT_EQ(world.routines().CountOwned(neighbour), 1u);
    EXPECT_EQ(world.routines().Count(), 1u) << "the destroyed component's wait is gone at once";
    Step(60);
    EXPECT_EQ(neighbour->log, (std::vector<std::string>{"begin", "done"}));
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(Routines, AwaitingAnotherRoutineContinuesWhenItEnds) {
    r->StartRoutine(r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent begin"}));
    // Child needs two frames, and Parent goes on in the same pass in which Child ends, without
    // costing a frame more.
    Step(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent begin", "child end", "parent end"}));
}

// Destroying a coroutine that is still running would be undefined behaviour, so the kill has to
// wait for its next suspension.
TEST_F(Routines, KillDuringTheOwnersOwnResumeIsDeferredUntilItReturns) {
    r->StartRoutine(r->SelfDeactivating());
    Step(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"before", "after, same resume"}));
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(Routines, UntilIsCheckedEveryFrame) {
    bool flag = false;
    r->StartRoutine(r->WaitUntil(&flag));
    Step(5);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"until"}));
}

// An id of 0 means refused. The missing "begin" shows that calling the coroutine function runs
// none of its body until StartRoutine accepts it.
TEST_F(Routines, InactiveObjectCannotStartRoutines) {
    obj->SetActive(false);
    EXPECT_EQ(r->StartRoutine(r->WaitThenMark(0)), 0u);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(Routines, InvokeCallsBackAfterTheDelayUnlessDeactivated) {
    int calls = 0;
    r->Invoke([&] { ++calls; }, 0.5f);
    // 29 frames are about 0.483 s and 31 about 0.517 s; skipping the exact 30th keeps rounding out
    // of the result.
    Step(29);
    EXPECT_EQ(calls, 0);
    Step(2);
    EXPECT_EQ(calls, 1);
    r->Invoke([&] { ++calls; }, 0.5f);
    obj->SetActive(false);
    obj->SetActive(true);
    Step(60);
    EXPECT_EQ(calls, 1);
}
