/*
 * Checks the order in which the global State machine and the separate LocalState machine call
 * their states' hooks. The sample states append "name.hook" to one shared list, and the tests
 * compare that list with the expected sequence. Change notifications are counted separately, since
 * starting and pausing notify while resuming does not. The global machine is static, so the
 * fixture resets it around each test.
 */
#include "game/core/LocalState.h"
#include "game/core/State.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace game;

namespace {
// The machines create states from a type alone, so a test cannot hand them a list to write to; a
// global one is shared instead and cleared in SetUp.
std::vector<std::string> g_calls;

struct Recorded : State {
    std::string id;
    explicit Recorded(std::string n) : id(std::move(n)) {}
    void OnStart() override { g_calls.push_back(id + ".OnStart"); }
    void OnEnd() override { g_calls.push_back(id + ".OnEnd"); }
    void OnPause() override { g_calls.push_back(id + ".OnPause"); }
    void OnResume() override { g_calls.push_back(id + ".OnResume"); }
    // TryGetParam leaves value untouched when the key is missing, so the 0 from the declaration
    // stays.
    void SetParametrs(const StateParams& p) override {
        g_calls.push_back(id + ".SetParametrs");
        TryGetParam(p, "EndParam", value);
    }
    int value = 0;
};
struct A : Recorded {
    A() : Recorded("A") {}
};
struct B : Recorded {
    B() : Recorded("B") {}
};
struct Inner : Recorded {
    Inner() : Recorded("Inner") {}
};
// Starts another state from inside its own OnStart, to show what happens when a transition begins
// before the previous one has returned.
struct Outer : Recorded {
    Outer() : Recorded("Outer") {}
    void OnStart() override {
        Recorded::OnStart();
        State::Start<Inner>();
        g_calls.push_back("Outer.after");
    }
};

class StateMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset comes before Subscribe so that the count begins with a machine that has no current
        // state.
        State::Reset();
        g_calls.clear();
        State::OnStateChanged.Subscribe([this] { ++changes; });
    }
    void TearDown() override { State::Reset(); }
    int changes = 0;
};
} // namespace

TEST_F(StateMachine, StartEndsTheCurrentStateButNoneOnTheFirstStart) {
    State::Start<A>();
    State::Start<B>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnStart", "A.OnEnd", "B.OnStart"}));
    EXPECT_TRUE(State::CurrentIs<B>());
    EXPECT_EQ(State::DebugText(), "B");
    EXPECT_EQ(changes, 2);
}

TEST_F(StateMachine, ParametersOnlyWhenATableIsGiven) {
    State::Start<A>();
    StateParams p{{"Other", 3}};
    State::Start<B>(p);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnStart", "A.OnEnd", "B.SetParametrs", "B.OnStart"}));
    EXPECT_EQ(static_cast<Recorded*>(State::Current())->value, 0); // a table without the key keeps defaults
}

TEST_F(StateMachine, NestedStartLeavesTheInnerStateCurrentAndNotifiesTwice) {
    State::Start<Outer>();
    EXPECT_TRUE(State::CurrentIs<Inner>());
    // Outer is ended while its OnStart is still running, so whatever follows the nested Start runs
    // in a state that is no longer current.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"Outer.OnStart", "Outer.OnEnd", "Inner.OnStart", "Outer.after"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(StateMachine, PauseThenResumeRestoresWithoutEndingTheOverlay) {
    State::Start<A>();
    // A gets OnPause and not OnEnd, as it is only set aside. On Resume the overlay B is dropped
    // without OnEnd, so cleanup placed there would not run on this path.
    State::Pause<B>();
    EXPECT_TRUE(State::IsPause);
    State::Resume();
    EXPECT_FALSE(State::IsPause);
    EXPECT_TRUE(State::CurrentIs<A>());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnStart", "A.OnPause", "B.OnStart", "A.OnResume"}));
    EXPECT_EQ(changes, 2); // Resume does not notify
}

TEST_F(StateMachine, ResumeWithNothingSetAsideOnlyClearsThePause) {
    State::IsPause = true;
    State::Resume();
    EXPECT_FALSE(State::IsPause);
    EXPECT_EQ(State::DebugText(), "No State");
}

namespace {
// Has neither pause nor parameter hooks, so the machine has to find out which interfaces a state
// offers before calling them.
struct Plain : ISubState {
    void OnStart() override { g_calls.push_back("Plain.OnStart"); }
    void OnEnd() override { g_calls.push_back("Plain.OnEnd"); }
};
struct Rich : ISubState, ISubStateWithPause, ISubStateWithParams {
    void OnStart() override { g_calls.push_back("Rich.OnStart"); }
    void OnEnd() override { g_calls.push_back("Rich.OnEnd"); }
    void OnPause() override { g_calls.push_back("Rich.OnPause"); }
    void OnResume() override { g_calls.push_back("Rich.OnResume"); }
    void SetParametrs(const StateParams&) override { g_calls.push_back("Rich.SetParametrs"); }
};
} // namespace

TEST_F(StateMachine, ALocalMachineCallsOnlyTheHooksASubStateImplements) {
    LocalState<> machine;
    int localChanges = 0;
    machine.OnStateChanged.Subscribe([&] { ++localChanges; });
    const StateParams p{{"Complite", true}};
    EXPECT_EQ(machine.ToString(), "No State");
    // A table is passed, but Plain does not implement ISubStateWithParams, so the table is skipped
    // without an error and only OnStart is logged.
    machine.Start<Plain>(&p);
    EXPECT_EQ(machine.GetInterface<ISubStateWithPause>(), nullptr);
    machine.Pause<Rich>(&p);
    EXPECT_TRUE(machine.IsPause);
    ASSERT_NE(machine.GetInterface<ISubStateWithPause>(), nullptr);
    EXPECT_EQ(machine.ToString(), "Rich");
    // There is room for one state set aside. Rich takes the place of the first Plain, so Resume
    // returns to Rich and the first Plain cannot be reached again.
    machine.Pause<Plain>();
    machine.Resume();
    EXPECT_EQ(machine.ToString(), "Rich") << "a second pause sets the overlay aside and loses the first";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Plain.OnStart", "Rich.SetParametrs", "Rich.OnStart",
                                                 "Rich.OnPause", "Plain.OnStart", "Rich.OnResume"}));
    // One Start and two Pauses make three notifications; Resume adds none.
    EXPECT_EQ(localChanges, 3);
    EXPECT_EQ(changes, 0) << "the global machine is not involved";
}
