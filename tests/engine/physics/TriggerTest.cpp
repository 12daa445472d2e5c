/*
 * Drops and throws balls at trigger boxes in a small physics world and checks which trigger hooks
 * run, how often and in what order. Probe components record enters, stays, exits and contacts, and
 * can run a test's own reaction from inside a hook. Later tests use those reactions to destroy,
 * deactivate or spawn objects while the physics is dispatching. Bodies join or leave around that
 * dispatch, so body counts are read between steps.
 */
#include "PhysicsFixture.h"
#include "tests/engine/scene/FrameWaiter.h"

#include <algorithm>
#include <string>

using namespace pb;
using namespace pb::test;

namespace {

using Triggers = PhysicsTest;

// A ball coasting through a static trigger box: enter once, stay on every step in between, exit once.
TEST_F(Triggers, EnterOnceStayEveryStepExitOnce) {
    // With gravity off, 120 steps of 1/60 s at speed 3 carry the ball 6 units, from x = -2 to
    // about x = 4, well past the box on the far side.
    GameObject* pot = Box("pot", {0, 0, 0}, {1, 1, 1}, true);
    auto* potProbe = pot->AddComponent<Probe>();
    GameObject* ball = Ball({-2, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({3, 0, 0});
    auto* probe = ball->AddComponent<Probe>();

    Step(120);
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->exits, 1);
    EXPECT_EQ(potProbe->enters, 1);
    EXPECT_EQ(potProbe->exits, 1);
    // A long overlap makes the stay checks meaningful, and it keeps the subtraction below from
    // dropping under zero.
    ASSERT_GT(probe->exitStep, probe->enterStep + 10);
    // Neither the enter step nor the exit step counts as a stay: entering at step 30 and leaving
    // at step 55 gives stays on 31 to 54, which is 24.
    EXPECT_EQ(uint64_t(probe->stays), probe->exitStep - probe->enterStep - 1);
    for (size_t i = 0; i < probe->stayStep.size(); ++i) EXPECT_EQ(probe->stayStep[i], probe->enterStep + 1 + i);
    EXPECT_EQ(potProbe->stays, probe->stays);
    ASSERT_EQ(probe->entered.size(), 1u);
    EXPECT_EQ(probe->entered[0], pot->GetComponent<Collider>());
    EXPECT_EQ(potProbe->entered[0], ball->GetComponent<Collider>());
    // A trigger never pushes.
    EXPECT_FLOAT_EQ(rb->velocity().x, 3.0f);
    // A trigger pair reports through the trigger hooks alone, so neither side may have seen a
    // contact begin.
    EXPECT_EQ(probe->begins + potProbe->begins, 0);
}

// Contact and trigger hooks run inside the fixed step, before the frame's routine pass: waits
// started there still belong to this frame.
TEST_F(Triggers, AWaitStartedInAPhysicsHookResumesInTheNextFrame) {
    Floor();
    GameObject* pot = Box("pot", {3, 0.5f, 0}, {1, 1, 1}, true);
    auto* potProbe = pot->AddComponent<Probe>();
    auto* triggerWaiter = pot->AddComponent<FrameWaiter>();
    potProbe->onEnter = [&](Probe&, Collider&) { triggerWaiter->StartBoth(); };
    GameObject* ball = Ball({0, 2, 0});
    auto* ballProbe = ball->AddComponent<Probe>();
    auto* contactWaiter = ball->AddComponent<FrameWaiter>();
    ballProbe->onBegin = [&](Probe&, const ContactInfo&) { contactWaiter->StartBoth(); };
    // The sideways speed makes one throw fire both hooks: the ball lands on the floor and also
    // drifts into the pot at x = 3.
    ball->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    Step(150);
    // Without these, a hook that never ran would leave its waiter with nothing started to judge.
    ASSERT_GE(potProbe->enters, 1);
    ASSERT_GE(ballProbe->begins, 1);
    ExpectEachResumedTheNextFrame(*triggerWaiter);
    ExpectEachResumedTheNextFrame(*contactWaiter);
}

TEST_F(Triggers, SleepingBallInsideKeepsStaying) {
    Floor();
    GameObject* pot = Box("pot", {0, 0.5f, 0}, {2, 1, 2}, true);
    auto* potProbe = pot->AddComponent<Probe>();
    GameObject* ball = Ball({0, 0.6f, 0});
    // Five seconds of simulation let the ball settle and fall asleep while it is still inside the
    // box.
    Step(300);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(potProbe->enters, 1);
    EXPECT_EQ(potProbe->exits, 0);
    const int before = potProbe->stays;
    Step(5);
    // Stays are counted per step even though the sleeping ball no longer moves, so five more steps
    // add exactly five.
    EXPECT_EQ(potProbe->stays, before + 5);
}

TEST_F(Triggers, MovingTriggerMeetsStaticColliders) {
    Box("wall", {3, 0, 0}, {1, 4, 4});
    GameObject* sensor = Box("sensor", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto* probe = sensor->AddComponent<Probe>();
    // The sensor is moved through its transform rather than by a velocity. The loop stops at the
    // first enter, and 60 moves of 0.1 allow 6 units, twice the distance to the wall's centre.
    for (int i = 0; i < 60 && probe->enters == 0; ++i) {
        sensor->transform().Translate({0.1f, 0, 0});
        Step();
    }
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->entered[0]->gameObject().name(), "wall");
}

// The aura is a child object with a collider but no rigidbody of its own, so it has to attach to
// the ball's body and fall with it. The wall is a trigger too, which means that two triggers must
// also notice each other.
TEST_F(Triggers, TriggerOnABallFollowsIt) {
    GameObject* wall = Box("wall", {0, -3, 0}, {4, 0.5f, 4}, true);
    auto* wallProbe = wall->AddComponent<Probe>();
    GameObject* ball = Ball({0, 0, 0});
    GameObject* aura = world.CreateObject("aura", ball);
    aura->AddComponent<SphereCollider>(0.6f)->SetTrigger(true);
    Step(60);
    // The ball and its aura both passed through the wall's volume.
    ASSERT_EQ(wallProbe->entered.size(), 2u);
    // Both entries are checked against the same body, so the test does not depend on which
    // collider arrives first.
    EXPECT_EQ(wallProbe->entered[0]->attachedRigidbody(), ball->GetComponent<Rigidbody>());
    EXPECT_EQ(wallProbe->entered[1]->attachedRigidbody(), ball->GetComponent<Rigidbody>());
}

// Structural changes inside hooks are safe; what code reads changes at once.
enum class Reaction { BallDestroysItself, BallDestroysPot, PotDestroysBall, BallDeactivatesItself };

// Runs the same scene once per Reaction, each time with a fresh fixture and world.
class HookSafety : public PhysicsTest, public ::testing::WithParamInterface<Reaction> {};

// Counts into the test's own variables, which outlive a destroyed ball.
struct EnterCounter : Component {
    // Must be set before the first enter, because the hook writes through it unchecked.
    int* count = nullptr;
    std::function<void(Component&)> react;
    void OnTriggerEnter(Collider&) override {
        ++*count;
        if (react) react(*this);
    }
};

TEST_P(HookSafety, DestroyingInsideTriggerEnterIsSafe) {
    GameObject* pot = Box("pot", {0, -1, 0}, {3, 1, 3}, true);
    auto* potProbe = pot->AddComponent<Probe>();
    GameObject* ball = Ball({0, 0, 0});
    // Kept for comparing addresses only. The ball may be destroyed by then, so this pointer is not
    // followed.
    Collider* ballCollider = ball->GetComponent<Collider>();
    int ballEnters = 0, lateEnters = 0;
    auto* first = ball->AddComponent<EnterCounter>();
    first->count = &ballEnters;
    ball->AddComponent<EnterCounter>()->count = &lateEnters; // runs after `first` on the same object
    // A bystander that falls beside the first ball. Its own enter shows whether the dispatch
    // carried on after the reaction.
    GameObject* other = Ball({0.6f, 0, 0});
    auto* otherProbe = other->AddComponent<Probe>();
    const Reaction r = GetParam();

    GameObject* victim = r == Reaction::BallDestroysPot ? pot : ball;
    auto act = [&](Component& c) {
        if (r == Reaction::BallDeactivatesItself) {
            c.gameObject().SetActive(false);
            EXPECT_FALSE(c.gameObject().activeInHierarchy());
            return;
        }
        c.world().Destroy(victim);
        // The object is marked destroyed and handles to it turn null at once, still inside the
        // hook, while the raw pointer can still be asked.
        EXPECT_TRUE(victim->destroyed());
        EXPECT_FALSE(Handle<GameObject>(victim));
    };
    if (r == Reaction::PotDestroysBall) {
        potProbe->onEnter = [&](Probe& p, Collider& c) {
            // The pot also hears the bystander enter, and that must not set off the reaction.
            if (&c == ballCollider) act(p);
        };
    } else {
        first->react = act;
    }

    // One step puts the pot and both balls into the physics, before the balls have fallen far
    // enough to set off a reaction.
    Step();
    const size_t bodies = physics->bodyCount();
    ASSERT_EQ(bodies, 3u);
    Step(40);
    EXPECT_EQ(ballEnters, r == Reaction::PotDestroysBall ? 0 : 1); // the pot has the lower id: it hears first
    EXPECT_EQ(lateEnters, 0);                                      // its object left before its turn
    // Whichever reaction ran, exactly one object left the physics: the pot or the first ball.
    EXPECT_EQ(physics->bodyCount(), bodies - 1);
    if (r != Reaction::BallDestroysPot) {
        for (Collider* c : potProbe->exited) EXPECT_NE(c, ballCollider); // leaving physics is silent
    }
    // With the pot gone, the bystander has nothing left to enter.
    EXPECT_EQ(otherProbe->enters, r == Reaction::BallDestroysPot ? 0 : 1);
    if (r == Reaction::BallDeactivatesItself) {
        // Moved clear of the pot first, since entering it again would run the reaction and take
        // the body out once more.
        ball->transform().SetPosition({5, 5, 0});
        ball->SetActive(true);
        Step();
        EXPECT_EQ(physics->bodyCount(), bodies);
    }
}

INSTANTIATE_TEST_SUITE_P(Reactions, HookSafety,
                         ::testing::Values(Reaction::BallDestroysItself, Reaction::BallDestroysPot,
                                           Reaction::PotDestroysBall, Reaction::BallDeactivatesItself));

TEST_F(Triggers, BodiesAddedInsideAHookJoinAfterTheDispatch) {
    GameObject* pot = Box("pot", {0, -1, 0}, {3, 1, 3}, true);
    auto* potProbe = pot->AddComponent<Probe>();
    Ball({0, 0, 0});
    GameObject* spawned = nullptr;
    potProbe->onEnter = [&](Probe&, Collider&) {
        // A second spawn would break the count of one added body below.
        if (spawned) return;
        spawned = Ball({10, 0, 0});
        EXPECT_TRUE(physics->locked());
        EXPECT_FALSE(spawned->GetComponent<Collider>()->inPhysics());
        spawned->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0}); // kept until the body exists
    };
    Step();
    const size_t bodies = physics->bodyCount();
    // Stops right after the step whose hook spawned the ball, so the checks below see the state
    // just after that dispatch.
    for (int i = 0; i < 40 && !spawned; ++i) Step();
    ASSERT_NE(spawned, nullptr);
    EXPECT_FALSE(physics->locked());
    EXPECT_EQ(physics->bodyCount(), bodies + 1);
    EXPECT_TRUE(spawned->GetComponent<Collider>()->inPhysics());
    const float x = spawned->transform().position().x;
    Step();
    // The velocity set before the body existed must have been kept: at speed 1, one step moves the
    // ball 1/60, about 0.0167. Gravity changes only y.
    EXPECT_NEAR(spawned->transform().position().x, x + 1.0f / 60.0f, 1e-4f);
}

} // namespace

namespace {

TEST_F(Triggers, PhysicsStepHookRunsOnceAStepAfterTheEvents) {
    GameObject* pot = Box("pot", {0, -1, 0}, {3, 1, 3}, true);
    std::vector<std::string> log;
    pot->AddComponent<Probe>()->onEnter = [&](Probe&, Collider&) { log.push_back("enter"); };
    Ball({0, 0, 0});
    physics->OnPhysicsStep.Subscribe([&] {
        // By now the dispatch is over and the world is unlocked, unlike inside a trigger hook.
        EXPECT_FALSE(physics->locked());
        log.push_back("step");
    });
    world.clock().SetTimeScale(2.0f); // two fixed steps per frame
    for (int i = 0; i < 10; ++i) Step();
    // Ten frames of two steps each log "step" 20 times, so the hook runs per fixed step and not
    // per frame.
    ASSERT_EQ(std::count(log.begin(), log.end(), "step"), 20);
    const auto enter = std::find(log.begin(), log.end(), "enter");
    ASSERT_NE(enter, log.end());
    EXPECT_EQ(*std::next(enter), "step"); // the hook of the same step follows its events
}

} // namespace
