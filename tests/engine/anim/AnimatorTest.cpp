/*
 * Runs animators through whole world frames and checks transitions, triggers, exit times, fades,
 * clip events and hooks. A test builds a controller in code, attaches it, usually with Make, then
 * alternates parameter changes with steps of 0.125 s. Hooks and the driver report through global
 * pointers that are set for a test and cleared after it; Take returns the lines so far and empties
 * the log. The first step enters the default state at clip time 0, so after n steps that state has
 * played n - 1 of them.
 */
#include "AnimTestSupport.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace pb;
using namespace pb::test;

namespace {

using Lines = std::vector<std::string>;
// Null outside a fixture's lifetime, which turns Say into a no-op.
Lines* g_log = nullptr;
void Say(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

// Runs before the animation update each frame, like game code.
struct Driver : Component {
    std::function<void()> each;
    void Update() override {
        Say("Update");
        if (each) each();
    }
    void LateUpdate() override { Say("LateUpdate"); }
};

std::set<const void*>* g_instances = nullptr;

struct LoggingBehaviour : StateBehaviour {
    void OnStateEnter(Animator& a, const std::string& state) override {
        // The address tells instances apart; the set drops repeats, so its size is the number of
        // different behaviours entered.
        if (g_instances) g_instances->insert(this);
        // Controllers without an "Open" parameter use this behaviour too. A negative index means
        // the name is unknown, and the trigger is then not asked for.
        const bool hasOpen = a.controller()->FindParameter("Open") >= 0;
        // The suffix would show up in the expected lines if the trigger were still set when the
        // entry is told.
        Say("enter " + state + (hasOpen && a.IsTriggerSet("Open") ? " (Open still set)" : ""));
    }
    void OnStateExit(Animator&, const std::string& state) override { Say("exit " + state); }
};

// Asks for the next state from inside its own entry.
struct ChainBehaviour : StateBehaviour {
    void OnStateEnter(Animator& a, const std::string&) override { a.SetTrigger("Next"); }
};

struct DestroyingBehaviour : StateBehaviour {
    void OnStateEnter(Animator& a, const std::string&) override { a.world().Destroy(&a.gameObject()); }
};

// Moves x from x0 to x1 over `length` seconds; the second key is also what gives the clip its
// length. With x0 equal to x1 the object holds still, which the fade test uses.
std::shared_ptr<AnimationClip> MoveClip(float length, float x0, float x1, WrapMode mode = WrapMode::Once) {
    auto clip = std::make_shared<AnimationClip>("move");
    clip->wrapMode = mode;
    clip->AddCurve("", "position").AddKey(0, glm::vec3(x0, 0, 0)).AddKey(length, glm::vec3(x1, 0, 0));
    return clip;
}

class AnimatorFixture : public ::testing::Test {
  protected:
    AnimatorFixture() {
        StateBehaviours::Register<LoggingBehaviour>("TestLogging");
        StateBehaviours::Register<ChainBehaviour>("TestChain");
        StateBehaviours::Register<DestroyingBehaviour>("TestDestroying");
        g_log = &log;
    }
    // Runs before the members are destroyed, so hooks called while the world is torn down write
    // nothing.
    ~AnimatorFixture() override { g_log = nullptr; }

    Animator* Make(std::shared_ptr<const AnimatorController> c, const char* name = "box") {
        GameObject* g = w.world.CreateObject(name);
        // `driver` follows the object made last; a test with several objects reaches only that
        // one's driver.
        driver = g->AddComponent<Driver>();
        Animator* a = g->AddComponent<Animator>();
        a->SetController(std::move(c));
        return a;
    }
    // Leaves the log empty, so the next check sees only lines added since.
    Lines Take() { return std::exchange(log, {}); }
    void Step(float dt = 0.125f) { w.Step(dt); }

    Lines log;
    AnimWorld w;
    Driver* driver = nullptr;
};

} // namespace

TEST_F(AnimatorFixture, TriggerIsTakenInTheNextAnimationUpdateAndEntryIsToldOnceAfterIt) {
    auto c = std::make_shared<AnimatorController>("box");
    c->AddParameter("Open", ParamType::Trigger);
    c->AddState("Closed").behaviours = {"TestLogging"};
    c->AddState("Opening").behaviours = {"TestLogging"};
    c->AddTransition("Closed", "Opening").When("Open");
    Animator* a = Make(c);
    a->OnStateEntered.Subscribe([&](Animator& an, const std::string& s) {
        Say("OnStateEntered " + s + " in frame " + std::to_string(an.world().clock().frameCount()));
    });

    Step();
    // The default state is entered in the first frame, after the game's Update and LateUpdate. The
    // state's behaviour hears of it before the subscribers do.
    EXPECT_EQ(Take(), (Lines{"Update", "LateUpdate", "enter Closed", "OnStateEntered Closed in frame 1"}));

    driver->each = [&] {
        // Acts in the second frame only, so the trigger is set from within Update, ahead of that
        // frame's animation update.
        if (w.world.clock().frameCount() != 2) return;
        a->SetTrigger("Open");
        Say(a->IsInState("Closed") ? "still Closed" : "moved at once");
    };
    Step();
    // Setting the trigger moved nothing during Update. The change came after LateUpdate, with exit
    // before enter and the trigger already used up.
    EXPECT_EQ(Take(), (Lines{"Update", "still Closed", "LateUpdate", "exit Closed", "enter Opening",
                             "OnStateEntered Opening in frame 2"}));
    EXPECT_TRUE(a->IsInState("Opening"));
    EXPECT_FALSE(a->IsTriggerSet("Open"));

    Step();
    Step();
    // Two quiet frames: an entry is not told again while the state lasts.
    EXPECT_EQ(Take(), (Lines{"Update", "LateUpdate", "Update", "LateUpdate"}));
}

TEST_F(AnimatorFixture, IntegerConditions) {
    struct Case {
        ConditionOp op;
        int threshold;
        int value;
        bool moves;
    } cases[] = {
        {ConditionOp::Equals, 2, 2, true},    {ConditionOp::Equals, 2, 3, false},
        {ConditionOp::NotEqual, 2, 2, false}, {ConditionOp::NotEqual, 2, 5, true},
        {ConditionOp::Greater, 2, 3, true},   {ConditionOp::Greater, 2, 2, false},
        {ConditionOp::Less, 2, 1, true},      {ConditionOp::Less, 2, 2, false},
        {ConditionOp::Less, 0, -1, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "op " << static_cast<int>(k.op) << " " << k.threshold << " with " << k.value);
        auto c = std::make_shared<AnimatorController>("stages");
        // The default of 100 would pass NotEqual 2 and Greater 2, so the rows that must stay in
        // Idle also prove that SetInteger replaced it.
        c->AddParameter("Stage", ParamType::Int, 100);
        c->AddState("Idle");
        c->AddState("Grown");
        c->AddTransition("Idle", "Grown").When("Stage", k.op, k.threshold);
        // A new world for each row keeps the animators of earlier rows from running along.
        AnimWorld fresh;
        auto* a = fresh.world.CreateObject("flower")->AddComponent<Animator>();
        a->SetController(c);
        a->SetInteger("Stage", k.value);
        EXPECT_EQ(a->GetInteger("Stage"), k.value);
        fresh.Step();
        // One step is enough: the default state is entered and its transition tested in the same
        // update.
        EXPECT_EQ(a->currentStateName(), k.moves ? "Grown" : "Idle");
    }
}

TEST_F(AnimatorFixture, ExitTimeWaitsForTheClipToPlayThatFar) {
    auto c = std::make_shared<AnimatorController>("pop");
    c->AddState("Pop", MoveClip(0.5f, 0, 1));
    c->AddState("Idle");
    // Exit time is counted in clip lengths, so 1 means one full pass, 0.5 s here.
    c->AddTransition("Pop", "Idle").ExitTime(1);
    Animator* a = Make(c);
    for (int frame = 1; frame <= 4; ++frame)
        Step();
    EXPECT_TRUE(a->IsInState("Pop"));
    // Four steps, the first of which only enters: 3 * 0.125 / 0.5 = 0.75. The fifth reaches 1 and
    // leaves in that same update.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.75f);
    Step();
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorFixture, ExitTimeCountsLoopPassesAndCombinesWithConditions) {
    auto c = std::make_shared<AnimatorController>("wait");
    c->AddParameter("Ready", ParamType::Bool);
    c->AddState("Spin", MoveClip(0.25f, 0, 1, WrapMode::Loop));
    c->AddState("Done");
    // Both must hold: Ready is true and two passes of 0.25 s have played. After four steps 0.375 /
    // 0.25 = 1.5 passes are done, and the fifth brings it to 2.
    c->AddTransition("Spin", "Done").When("Ready").ExitTime(2);
    Animator* a = Make(c);
    a->SetBool("Ready", true);
    for (int frame = 1; frame <= 4; ++frame)
        Step();
    EXPECT_TRUE(a->IsInState("Spin")) << "one and a half passes played";
    Step();
    EXPECT_TRUE(a->IsInState("Done"));

    Animator* b = Make(c, "other");
    // Twelve steps play 5.5 passes, far beyond the exit time, so Ready is all that is missing.
    // Setting it leaves on the next step: exit time is a minimum, not a moment that can be missed.
    for (int frame = 1; frame <= 12; ++frame)
        Step();
    EXPECT_TRUE(b->IsInState("Spin")) << "exit time alone does not leave without Ready";
    b->SetBool("Ready", true);
    Step();
    EXPECT_TRUE(b->IsInState("Done"));
}

TEST_F(AnimatorFixture, ATriggerNobodyListensForStaysSetUntilConsumedOrReset) {
    auto c = std::make_shared<AnimatorController>("abc");
    c->AddParameter("Go", ParamType::Trigger);
    c->AddState("A");
    c->AddState("B");
    c->AddState("C");
    c->AddTransition("B", "C").When("Go");
    Animator* a = Make(c);
    // State A has no transition that uses "Go", so nothing takes the trigger and it waits.
    a->SetTrigger("Go");
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_TRUE(a->IsInState("A"));
    EXPECT_TRUE(a->IsTriggerSet("Go"));

    // Play switches without a transition. The trigger left from before then carries B on to C in
    // the next step.
    a->Play("B");
    Step();
    EXPECT_TRUE(a->IsInState("C"));
    EXPECT_FALSE(a->IsTriggerSet("Go"));

    a->SetTrigger("Go");
    // Withdrawn before any update could use it, so B is not left this time.
    a->ResetTrigger("Go");
    a->Play("B");
    Step();
    Step();
    EXPECT_TRUE(a->IsInState("B"));
}

TEST_F(AnimatorFixture, AnyStateTransitionsRestartTheirTargetOnlyWhenAllowed) {
    for (const bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "can transition to self" : "cannot transition to self");
        auto c = std::make_shared<AnimatorController>("hit");
        c->AddParameter("Hit", ParamType::Trigger);
        c->AddState("Idle");
        c->AddState("Hurt").behaviours = {"TestLogging"};
        c->AddTransition(AnimatorController::kAnyStateName, "Hurt").When("Hit").CanTransitionToSelf(toSelf);
        Animator* a = Make(c, toSelf ? "b" : "a");
        Step();
        a->SetTrigger("Hit");
        Step();
        EXPECT_TRUE(a->IsInState("Hurt"));
        Take();
        a->SetTrigger("Hit");
        Step();
        Lines hooks;
        // The driver lines are dropped because the object from the first pass still lives in this
        // world and logs its own.
        for (auto& l : Take())
            if (l != "Update" && l != "LateUpdate") hooks.push_back(l);
        EXPECT_EQ(hooks, toSelf ? (Lines{"exit Hurt", "enter Hurt"}) : Lines{});
        // A transition that is not allowed does not use up its trigger; a restart does, and tells
        // exit and enter for the same state.
        EXPECT_EQ(a->IsTriggerSet("Hit"), !toSelf);
    }
}

TEST_F(AnimatorFixture, AnyStateTransitionsAreLookedAtBeforeTheStatesOwnInTheirOrder) {
    auto c = std::make_shared<AnimatorController>("order");
    c->AddParameter("Go", ParamType::Trigger);
    c->AddState("Idle");
    c->AddState("Walk");
    c->AddState("Run");
    c->AddState("Fall");
    c->AddTransition("Idle", "Walk").When("Go");
    c->AddTransition("Idle", "Run").When("Go");
    // Added last but still taken first, so transitions from any state go before the state's own
    // whatever the order of adding.
    c->AddTransition(AnimatorController::kAnyStateName, "Fall").When("Go");
    Animator* a = Make(c);
    a->SetTrigger("Go");
    Step();
    EXPECT_TRUE(a->IsInState("Fall"));
    a->Play("Idle");
    Step();
    a->SetTrigger("Go");
    Step();
    EXPECT_TRUE(a->IsInState("Fall")) << "still first from Idle";
    Step();
    EXPECT_FALSE(a->IsTriggerSet("Go"));
}

TEST_F(AnimatorFixture, AtMostOneTransitionPerUpdate) {
    auto c = std::make_shared<AnimatorController>("chain");
    c->AddParameter("Next", ParamType::Trigger);
    c->AddState("A");
    // Entering B sets "Next" again, which already satisfies B to C. Without the limit the animator
    // would run on to C within the first step.
    c->AddState("B").behaviours = {"TestChain"};
    c->AddState("C");
    c->AddTransition("A", "B").When("Next");
    c->AddTransition("B", "C").When("Next");
    Animator* a = Make(c);
    a->SetTrigger("Next");
    Step();
    EXPECT_TRUE(a->IsInState("B")) << "B's own trigger waits for the next update";
    Step();
    EXPECT_TRUE(a->IsInState("C"));
}

TEST_F(AnimatorFixture, EachAnimatorHasItsOwnBehaviourPerState) {
    std::set<const void*> instances;
    g_instances = &instances;
    auto c = std::make_shared<AnimatorController>("two");
    c->AddParameter("Flip", ParamType::Trigger);
    c->AddState("X").behaviours = {"TestLogging"};
    c->AddState("Y").behaviours = {"TestLogging"};
    c->AddTransition("X", "Y").When("Flip");
    c->AddTransition("Y", "X").When("Flip");
    Animator* a = Make(c, "a");
    Animator* b = Make(c, "b");
    // The first step enters X and each later one flips, so both animators visit both states, and
    // one of them twice.
    for (int i = 0; i < 4; ++i) {
        Step();
        a->SetTrigger("Flip");
        b->SetTrigger("Flip");
    }
    // The set is local while the world lives on in the fixture, so the pointer goes before the set
    // does.
    g_instances = nullptr;
    // Two animators with two states each. Behaviours shared through the controller would give 2,
    // and new ones at every entry more than 4.
    EXPECT_EQ(instances.size(), 4u);
}

TEST_F(AnimatorFixture, AHookThatDestroysTheObjectStopsTheAnimatorSafely) {
    auto c = std::make_shared<AnimatorController>("boom");
    c->AddParameter("Go", ParamType::Trigger);
    c->AddState("Idle");
    // Behaviours are told in the order listed, so the object is destroyed before the logging one
    // has its turn.
    c->AddState("Gone", MoveClip(1, 0, 5)).behaviours = {"TestDestroying", "TestLogging"};
    c->AddTransition("Idle", "Gone").When("Go");
    Animator* a = Make(c);
    Step();
    a->SetTrigger("Go");
    Step();
    // One more frame shows that updates go on after the object is gone.
    Step();
    EXPECT_EQ(w.world.Find("box"), nullptr);
    for (auto& l : Take())
        EXPECT_NE(l, "enter Gone") << "the behaviour after the destroying one is not told";
}

TEST_F(AnimatorFixture, DeactivationResetsToTheDefaultStateUnlessKept) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keeps its state" : "resets");
        auto c = std::make_shared<AnimatorController>("popup");
        c->AddParameter("Count", ParamType::Int, 1);
        c->AddState("Hidden");
        c->AddState("Shown");
        Animator* a = Make(c, keep ? "kept" : "reset");
        a->keepStateOnDisable = keep;
        a->SetInteger("Count", 7);
        a->Play("Shown");
        Step();
        // Switched off and on with no step between, so the reset belongs to the switch and not to
        // a later update.
        a->gameObject().SetActive(false);
        a->gameObject().SetActive(true);
        EXPECT_EQ(a->currentStateName(), keep ? "Shown" : "Hidden");
        // Parameters follow the state: they go back to their defaults, here 1, or keep the 7.
        EXPECT_EQ(a->GetInteger("Count"), keep ? 7 : 1);
    }
}

TEST_F(AnimatorFixture, UnscaledAnimatorsKeepMovingWhileTheGameIsPaused) {
    auto c = std::make_shared<AnimatorController>("ui");
    c->AddState("Pulse", MoveClip(1, 0, 1));
    Animator* game = Make(c, "game");
    Animator* ui = Make(c, "ui");
    ui->unscaledTime = true;
    // A scale of 0 stops game time; only the animator set to unscaled time still advances.
    w.world.clock().SetTimeScale(0);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(game->normalizedTime(), 0.0f);
    // Three steps, the first only entering: 2 * 0.125 = 0.25 of the 1 s clip. As x runs from 0 to
    // 1, it has the same value.
    EXPECT_FLOAT_EQ(ui->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(ui->transform().localPosition().x, 0.25f);
}

TEST_F(AnimatorFixture, StatesApplyTheirClipsAndCrossFadeBetweenThem) {
    auto c = std::make_shared<AnimatorController>("slide");
    c->AddParameter("Go", ParamType::Trigger);
    // Both clips hold x still, at 0 and at 10, so x during the fade shows nothing but the blend
    // weight.
    c->AddState("Left", MoveClip(1, 0, 0));
    c->AddState("Right", MoveClip(1, 10, 10));
    c->AddTransition("Left", "Right").When("Go").Duration(0.5f);
    Animator* a = Make(c);
    Step();
    EXPECT_EQ(a->transform().localPosition().x, 0.0f);
    a->SetTrigger("Go");
    Step();
    EXPECT_TRUE(a->IsInState("Right")) << "the state changes at the start of the fade";
    EXPECT_TRUE(a->inTransition());
    // The fade begins in this update with no weight on the new state yet.
    EXPECT_EQ(a->transform().localPosition().x, 0.0f);
    Step();
    Step();
    // Two more steps are 0.25 s of the 0.5 s fade: half the weight, so x is 5. Another two
    // complete it.
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 5.0f);
    Step();
    Step();
    EXPECT_FALSE(a->inTransition());
    EXPECT_EQ(a->transform().localPosition().x, 10.0f);
}

TEST_F(AnimatorFixture, StateClipEventsFireOnTheAnimatedObject) {
    auto clip = MoveClip(0.5f, 0, 1);
    clip->AddEvent(0, "AnimProbe", "Hit", std::string("start"));
    clip->AddEvent(0.5f, "AnimProbe", "Hit", std::string("end"));
    auto c = std::make_shared<AnimatorController>("ev");
    c->AddState("Idle");
    c->AddState("Bloom", clip);
    Animator* a = Make(c);
    auto* probe = a->gameObject().AddComponent<AnimProbe>();
    Step();
    a->Play("Bloom");
    Step();
    EXPECT_EQ(probe->calls, (Lines{"start"}));
    // Eight steps run well past the end of the 0.5 s clip, yet each event has fired once, and x
    // stays at the last key's value.
    for (int i = 0; i < 8; ++i)
        Step();
    EXPECT_EQ(probe->calls, (Lines{"start", "end"}));
    EXPECT_EQ(a->transform().localPosition().x, 1.0f);
}

TEST_F(AnimatorFixture, UnknownNamesAreRefusedAndLogged) {
    auto c = std::make_shared<AnimatorController>("plain");
    c->AddParameter("Open", ParamType::Trigger);
    c->AddState("Idle");
    Animator* a = Make(c);
    log::Capture capture;
    EXPECT_FALSE(a->Play("Nope"));
    // The default state is current even though no step has run yet.
    EXPECT_TRUE(a->IsInState("Idle"));
    // "Open" exists but is a trigger. A parameter is looked up by name and type together, so this
    // is refused and leaves the trigger unset.
    a->SetInteger("Open", 3);
    a->SetTrigger("Missing");
    EXPECT_TRUE(capture.Contains("no state 'Nope'"));
    EXPECT_TRUE(capture.Contains("no int parameter 'Open'"));
    EXPECT_TRUE(capture.Contains("no trigger parameter 'Missing'"));
    EXPECT_FALSE(a->IsTriggerSet("Open"));
}

TEST_F(AnimatorFixture, DataBindingsReachAnimatorsAndPlayers) {
    // Makes "Animator" and "ClipPlayer" known to the registry; the clip event and the Invoke calls
    // below find them by name.
    RegisterAnimationTypes();
    // A clip whose last event asks its own animator to move on: the transition is taken in the
    // same update, since events fire before transitions are looked at.
    auto intro = MoveClip(0.25f, 0, 1);
    intro->AddEvent(0.25f, "Animator", "SetTrigger", std::string("Done"));
    auto c = std::make_shared<AnimatorController>("intro");
    c->AddParameter("Done", ParamType::Trigger);
    c->AddState("Intro", intro);
    c->AddState("Idle");
    c->AddState("Other");
    c->AddTransition("Intro", "Idle").When("Done");
    Animator* a = Make(c);
    // The first step enters and the next two play 0.25 s, so the event fires in the third.
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_TRUE(a->IsInState("Idle"));

    TypeRegistry& r = TypeRegistry::Get();
    EXPECT_TRUE(r.Invoke(a->gameObject(), "Animator", "Play", std::string("Other")));
    // Checked without a step between: Play through the registry takes effect at once.
    EXPECT_TRUE(a->IsInState("Other"));

    auto* p = a->gameObject().AddComponent<ClipPlayer>();
    // With automatic play off, the clip can only be running because of the call below.
    p->playAutomatically = false;
    p->AddClip(MoveClip(1, 0, 1));
    EXPECT_TRUE(r.Invoke(a->gameObject(), "ClipPlayer", "Play"));
    EXPECT_TRUE(p->IsPlaying("move"));
    EXPECT_TRUE(r.Invoke(a->gameObject(), "ClipPlayer", "Stop"));
    EXPECT_FALSE(p->IsPlaying());
}
