// In-level hints: the trigger locks all but the taught control, shows the hand, and hands the
// level back a second after the control was used; it never leaves a level stuck.
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Key.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Spinner.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "game/levels/hazards/ArchimedForce.h"
#include "game/levels/hazards/BallSeporate.h"
#include "game/levels/hazards/Bamper.h"
#include "game/levels/hazards/Bomb.h"
#include "game/levels/hazards/Funnel.h"
#include "game/levels/hazards/Lava.h"
#include "game/levels/hazards/Podsos.h"
#include "game/levels/hazards/Spike.h"
#include "game/levels/hazards/Teleport.h"
#include "game/levels/hazards/Water.h"
#include "game/levels/hints/FingerTutorial.h"
#include "game/levels/hints/LevelCaption.h"
#include "game/levels/hints/TutorialTrigger.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/levels/LevelPlayer.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

// Two pins (the taught one on the left), a trigger volume under a ball that falls into it.
class HintTest : public ::testing::Test {
  protected:
    LevelTestWorld w;
    Pin* taught = nullptr;
    Pin* other = nullptr;
    TutorialTrigger* trigger = nullptr;

    void SetUp() override {
        taught = w.AddPin({-3, 4, 0}, 2);
        other = w.AddPin({3, 4, 0}, 2);
        for (Pin* p : {taught, other}) {
            p->Init();
            w.scene->Controls.emplace_back(p);
        }
        w.scene->OnControls(true); // play has started
        w.scene->started = true;
        w.scene->UpdateZzeroPlane();
        pb::GameObject* volume = w.world->CreateObject("Hint", w.root);
        volume->transform().SetPosition({0, -3, 0});
        volume->AddComponent<pb::BoxCollider>(glm::vec3(4, 1, 1))->SetTrigger(true);
        trigger = volume->AddComponent<TutorialTrigger>();
        trigger->gameScene = w.scene;
        trigger->targetPin = taught;
        // The test content holds a bare hand; the shipped hint hand is checked with the levels.
        trigger->tutorTemplate = pb::TemplateRef("templates/levels/hand.json");
    }

    /// A ball dropped from above the volume, stepped until it has passed through.
    void DropBall(float x = 0) {
        Ball* b = w.AddBall({x, -1, 0});
        b->Init();
        b->Release();
        w.StepSeconds(0.6f);
    }

    /// A tap on a pin through its own handlers; true when it opened.
    static bool Tap(Pin& p, LevelTestWorld& world) {
        const glm::vec3 at(world.Screen(p.transform().position()), 0);
        p.Click(at);
        p.ClickEnded(at);
        world.StepSeconds(0.35f);
        return p.Opened();
    }
};

TEST_F(HintTest, TheFirstBallLocksEveryControlButTheTaughtOneAndShowsTheHandAtIt) {
    DropBall();
    EXPECT_TRUE(trigger->Showing());
    EXPECT_TRUE(taught->Interactable());
    EXPECT_FALSE(other->Interactable());
    ASSERT_TRUE(trigger->_currTutor);
    EXPECT_EQ(trigger->_currTutor->transform().position(), taught->transform().position() + glm::vec3(0, 0, -1));
    EXPECT_EQ(trigger->_currTutor->transform().parent(), &trigger->transform());
    EXPECT_FALSE(Tap(*other, w)) << "a locked pin cannot be pulled during the hint";
}

TEST_F(HintTest, UsingTheTaughtControlRemovesTheHandAndUnlocksEverythingASecondLater) {
    DropBall();
    ASSERT_TRUE(trigger->Showing());
    const pb::Handle<pb::GameObject> hand = trigger->_currTutor;
    ASSERT_TRUE(Tap(*taught, w));
    EXPECT_FALSE(hand) << "the hand leaves once the pin has slid out";
    EXPECT_FALSE(trigger->Showing());
    w.StepSeconds(0.9f);
    EXPECT_FALSE(other->Interactable());
    w.StepSeconds(0.2f);
    EXPECT_TRUE(other->Interactable());
    EXPECT_FALSE(taught->Interactable()) << "an opened pin never unlocks again";
    EXPECT_TRUE(Tap(*other, w));
}

TEST_F(HintTest, ASecondBallThroughTheTriggerDoesNothing) {
    DropBall();
    ASSERT_TRUE(Tap(*taught, w));
    w.StepSeconds(1.1f);
    ASSERT_TRUE(other->Interactable());
    DropBall(1);
    EXPECT_FALSE(trigger->Showing());
    EXPECT_FALSE(trigger->_currTutor);
    EXPECT_TRUE(other->Interactable());
}

TEST_F(HintTest, ATargetAlreadyUsedLeavesTheLevelUnlocked) {
    ASSERT_TRUE(Tap(*taught, w));
    DropBall();
    EXPECT_FALSE(trigger->Showing());
    EXPECT_FALSE(trigger->_currTutor);
    EXPECT_TRUE(other->Interactable());
}

TEST_F(HintTest, ATargetThatVanishesDuringTheHintHandsTheLevelBack) {
    DropBall();
    ASSERT_TRUE(trigger->Showing());
    w.world->Destroy(&taught->gameObject());
    w.StepSeconds(1.2f);
    EXPECT_FALSE(trigger->Showing());
    EXPECT_FALSE(trigger->_currTutor);
    EXPECT_TRUE(other->Interactable());
}

TEST_F(HintTest, APinSpringingBackWhenTheHintLocksTheLevelStaysLocked) {
    // A short pull springs back over 0.3 s; the hint locks the level in the middle of it.
    const glm::vec3 from(w.Screen(other->transform().position()), 0);
    const glm::vec3 to(w.Screen(other->transform().position() + glm::vec3(0.2f, 0, 0)), 0);
    other->Click(from);
    other->Hold(to);
    other->ClickEnded(to);
    w.StepSeconds(0.1f);
    w.scene->OnControls(false);
    w.StepSeconds(0.4f);
    EXPECT_FALSE(other->Interactable());
    w.scene->OnControls(true);
    EXPECT_TRUE(other->Interactable());
}

TEST_F(HintTest, ABallSettlingInTheVolumeBeforePlayStartsFiresTheHintOnlyOncePlayHasStarted) {
    w.scene->started = false;
    w.scene->OnControls(false);
    DropBall();
    EXPECT_FALSE(trigger->Showing());
    EXPECT_FALSE(trigger->_currTutor);
    // What the level does when play starts, then the hint on top of it.
    w.scene->OnControls(true);
    w.scene->started = true;
    w.Step();
    EXPECT_TRUE(trigger->Showing());
    EXPECT_TRUE(taught->Interactable());
    EXPECT_FALSE(other->Interactable());
}

TEST_F(HintTest, ATriggerWithoutATargetIgnoresBalls) {
    trigger->targetPin = nullptr;
    DropBall();
    EXPECT_TRUE(trigger->ready);
    EXPECT_FALSE(trigger->_currTutor);
    EXPECT_TRUE(other->Interactable());
}

TEST_F(HintTest, ALevelUnloadedDuringTheHintLeavesNothingBehind) {
    DropBall();
    ASSERT_TRUE(Tap(*taught, w));
    // The level goes (a restart) inside the second before the controls come back, and the next
    // level's controls are held locked by its scene until its own play starts.
    const pb::Handle<TutorialTrigger> old(trigger);
    w.world->Destroy(&trigger->gameObject());
    w.world->Destroy(&taught->gameObject());
    w.scene->OnControls(false);
    w.StepSeconds(1.5f);
    EXPECT_FALSE(old);
    EXPECT_FALSE(other->Interactable()) << "the gone hint's delayed hand-back must not unlock the level";
}

// The other controls a hint can teach, each built bare at (2, 4, 0): how the trigger points at
// it, where the hand stands, and how a use of it hands the level back.
struct TargetCase {
    const char* name;
    glm::vec3 handOffset;
    // Builds the control, sets it as the trigger's target and returns what a tap does.
    std::function<std::function<void()>(LevelTestWorld&, TutorialTrigger&)> build;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

pb::GameObject* ControlObject(LevelTestWorld& w, const char* name) {
    pb::GameObject* g = w.world->CreateObject(name, w.root);
    g->transform().SetPosition({2, 4, 0});
    return g;
}

class HintTargets : public HintTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(HintTargets, PointTheHandAtTheControlAndHandTheLevelBackAfterItsUse) {
    const TargetCase& c = GetParam();
    trigger->targetPin = nullptr;
    const std::function<void()> use = c.build(w, *trigger);
    w.scene->OnControls(true);
    DropBall();
    ASSERT_TRUE(trigger->Showing());
    ASSERT_TRUE(trigger->_currTutor);
    EXPECT_EQ(trigger->_currTutor->transform().position(), glm::vec3(2, 4, 0) + c.handOffset);
    EXPECT_FALSE(other->Interactable());
    EXPECT_FALSE(taught->Interactable());
    use();
    w.StepSeconds(0.8f);
    EXPECT_FALSE(trigger->_currTutor) << "the hand leaves at the end of the control's move";
    EXPECT_FALSE(other->Interactable());
    w.StepSeconds(1.1f);
    EXPECT_TRUE(other->Interactable());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HintTargets,
    ::testing::Values(
        TargetCase{"disc", {0, -1.5f, -1},
                   [](LevelTestWorld& w, TutorialTrigger& t) -> std::function<void()> {
                       pb::GameObject* g = ControlObject(w, "Disc");
                       auto* disc = g->AddComponent<CircleRotate>();
                       disc->Body = w.world->CreateObject("Body", g)->AddComponent<GameElement>();
                       disc->Init();
                       w.scene->Controls.emplace_back(disc);
                       t.cirpleTarget = disc;
                       return [disc] { disc->Tap(); };
                   }},
        TargetCase{"switch", {0, 0, -1},
                   [](LevelTestWorld& w, TutorialTrigger& t) -> std::function<void()> {
                       pb::GameObject* g = ControlObject(w, "Switch");
                       auto* lever = g->AddComponent<Switch>();
                       lever->Handle = w.world->CreateObject("Handle", g)->AddComponent<SwitchHandle>();
                       lever->Init();
                       w.scene->Controls.emplace_back(lever);
                       t.targetSwitch = lever;
                       return [lever] { lever->Handle->Tap(); };
                   }},
        TargetCase{"platform handle", {-3, 0, -1},
                   [](LevelTestWorld& w, TutorialTrigger& t) -> std::function<void()> {
                       auto* handle = ControlObject(w, "Handle")->AddComponent<PlatformHandle>();
                       handle->Init();
                       w.scene->Controls.emplace_back(handle);
                       t.targetHandle = handle;
                       return [handle] { handle->Tap(); };
                   }}));

TEST(FingerTutorial, GrowsInTapsTwiceAndShrinksOutInAboutFiveAndAHalfSeconds) {
    LevelTestWorld w;
    pb::GameObject* hand = w.world->CreateObject("Hand", w.root);
    auto* finger = hand->AddComponent<FingerTutorial>();
    finger->startSize = glm::vec3(0.2f);
    finger->secondSize = glm::vec3(0.8f);
    finger->endSize = glm::vec3(1.0f);

    // One scale a frame over more than a cycle.
    std::vector<float> scale;
    float mostLean = 0;
    for (int i = 0; i < 7 * 60; ++i) {
        w.Step();
        scale.push_back(hand->transform().localScale().x);
        mostLean = std::max(mostLean, std::abs(glm::dot(hand->transform().rotation(), FingerTutorial::PressRotation())));
    }
    EXPECT_LT(scale.front(), 0.25f);
    EXPECT_GT(mostLean, 0.99f) << "a press leans the hand to Euler(40, 0, 0)";

    // Presses: the dips to the second size between two full sizes.
    int presses = 0;
    size_t cycleEnd = 0;
    for (size_t i = 1; i + 1 < scale.size() && !cycleEnd; ++i) {
        if (scale[i] < scale[i - 1] && scale[i] <= scale[i + 1] && std::abs(scale[i] - 0.8f) < 0.02f) ++presses;
        if (presses == 2 && scale[i] <= 0.201f) cycleEnd = i;
    }
    EXPECT_EQ(presses, 2);
    const float seconds = float(cycleEnd) / 60.0f;
    EXPECT_GT(seconds, 5.3f);
    EXPECT_LT(seconds, 6.0f);
    ASSERT_GT(scale.size(), cycleEnd + 60);
    EXPECT_GT(scale[cycleEnd + 60], 0.4f) << "and it grows in again";
}

} // namespace

namespace {

/// The first level of each control, and the control its hand must stand at.
struct FirstLevel {
    int level;
    const char* control;
    friend void PrintTo(const FirstLevel& c, std::ostream* os) { *os << "level " << c.level << " " << c.control; }
};

class FirstLevelOfAControl : public ::testing::TestWithParam<FirstLevel> {};
class FirstLevelOfAHazard : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(FirstLevelOfAControl, ShowsTheHandAtThatControlWhileTheSolutionPlaysAndStillWins) {
    leveltest::LevelPlayer player(GetParam().level);
    std::vector<TutorialTrigger*> triggers;
    player.scene().gameObject().GetComponentsInChildren(triggers);
    ASSERT_FALSE(triggers.empty()) << "no hint in the level";
    bool shown = false;
    glm::vec3 hand(0), control(0), targetAt(0);
    pb::GameObject* target = player.scene().gameObject().Find(GetParam().control);
    ASSERT_NE(target, nullptr);
    player.onFrame = [&](int) {
        for (TutorialTrigger* t : triggers)
            if (t->Showing() && t->_currTutor && !shown) {
                // Where it came up (a shutter's hand slides on from there).
                shown = true;
                hand = t->_currTutor->transform().position();
                control = t->HandPosition();
                targetAt = target->transform().position();
            }
    };
    const leveltest::LevelResult r = player.PlaySolution();
    EXPECT_TRUE(shown) << "the hand never came up";
    // It stood at the taught control: within the control's reach on the board.
    EXPECT_LT(glm::distance(glm::vec2(hand), glm::vec2(control)), 0.5f);
    EXPECT_LT(glm::distance(glm::vec2(hand), glm::vec2(targetAt)), 3.5f)
        << "the hand stood away from " << GetParam().control;
    EXPECT_EQ(r.result, WinConditions::Win) << "the hint kept the solution from winning";
}

INSTANTIATE_TEST_SUITE_P(Controls, FirstLevelOfAControl,
                         ::testing::Values(FirstLevel{3, "shutter"}, FirstLevel{4, "cart"}, FirstLevel{11, "platform"},
                                           FirstLevel{14, "magnet"}, FirstLevel{20, "switch"}, FirstLevel{48, "disc"},
                                           FirstLevel{51, "gate"}));

TEST_P(FirstLevelOfAHazard, SaysWhatItDoesBeforePlayAndClearsTheBoardSoonAfter) {
    leveltest::LevelPlayer player(GetParam());
    std::vector<LevelCaption*> captions;
    player.scene().gameObject().GetComponentsInChildren(captions);
    ASSERT_EQ(captions.size(), 1u);
    LevelCaption* caption = captions[0];
    EXPECT_FALSE(caption->text.empty());
    bool beforePlay = false, afterPlay = false, gone = false;
    player.onFrame = [&](int) {
        if (!player.scene().started) beforePlay = beforePlay || caption->Showing();
        else if (caption->Showing()) afterPlay = true;
        else if (afterPlay) gone = true;
    };
    player.PlaySolution();
    EXPECT_TRUE(beforePlay) << "not shown before play started";
    EXPECT_TRUE(afterPlay) << "gone the moment play started";
    EXPECT_TRUE(gone) << "still on the board at the end";
}

INSTANTIATE_TEST_SUITE_P(Hazards, FirstLevelOfAHazard, ::testing::Values(6, 12, 17, 23, 26, 29, 33, 38, 41, 45, 55));

namespace {

/// Every shipped level, in its order.
std::vector<int> ShippedLevels() {
    std::vector<int> out;
    for (int n = 1; std::filesystem::exists(gametest::ContentRoot() / ("levels/Level_" + std::to_string(n) + ".json")); ++n)
        out.push_back(n);
    return out;
}

template <typename T>
bool Holds(BallGameScene& scene) {
    std::vector<T*> found;
    scene.gameObject().GetComponentsInChildren(found, true);
    return !found.empty();
}

/// A thing a level can bring, and how its first level has to teach it.
struct Brought {
    const char* what;
    bool (*holds)(BallGameScene&);
    /// For a control: whether a hint of the level teaches this very control. Null for a
    /// hazard, whose first level says what it does in a caption.
    bool (*taughtBy)(const TutorialTrigger&);
};

} // namespace

// Levels move (the staircase is reordered now and then): whatever their order, the first level
// that brings a control teaches it with the hand, and the first that brings a hazard names it.
TEST(FirstLevels, EachControlAndHazardIsFirstMetOnTheLevelThatTeachesIt) {
    const Brought brought[] = {
        {"shutter", Holds<Zaslon>, [](const TutorialTrigger& t) { return bool(t.targetShutter.Get()); }},
        {"cart", Holds<Vagon>, [](const TutorialTrigger& t) { return bool(t.targetCart.Get()); }},
        {"switch", Holds<Switch>, [](const TutorialTrigger& t) { return bool(t.targetSwitch.Get()); }},
        {"disc", Holds<CircleRotate>, [](const TutorialTrigger& t) { return bool(t.cirpleTarget.Get()); }},
        {"round gate", Holds<CircleGate>, [](const TutorialTrigger& t) { return bool(t.targetGate.Get()); }},
        {"platform", Holds<Platform>, [](const TutorialTrigger& t) { return bool(t.targetHandle.Get()); }},
        {"magnet", Holds<Magnet>, [](const TutorialTrigger& t) { return bool(t.targetMagnet.Get()); }},
        {"key", Holds<Key>, nullptr},
        {"wheel", Holds<Spinner>, nullptr},
        {"spikes", Holds<Spike>, nullptr},
        {"bomb", Holds<Bomb>, nullptr},
        {"lava", Holds<Lava>, nullptr},
        {"water", Holds<Water>, nullptr},
        {"bumper", Holds<Bamper>, nullptr},
        {"portal", Holds<Teleport>, nullptr},
        {"shrinking ring", Holds<Funnel>, nullptr},
        {"splitter", Holds<BallSeporate>, nullptr},
        {"suction pipe", Holds<Podsos>, nullptr},
        {"buoyancy", Holds<ArchimedForce>, nullptr},
    };
    std::vector<int> first(std::size(brought), 0);
    for (int level : ShippedLevels()) {
        leveltest::LevelPlayer player(level);
        std::vector<TutorialTrigger*> hints;
        player.scene().gameObject().GetComponentsInChildren(hints, true);
        for (size_t i = 0; i < std::size(brought); ++i) {
            if (first[i] || !brought[i].holds(player.scene())) continue;
            first[i] = level;
            if (brought[i].taughtBy)
                EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [&](TutorialTrigger* t) { return brought[i].taughtBy(*t); }))
                    << "level " << level << " is the first with a " << brought[i].what << " but no hint teaches it";
            else
                EXPECT_TRUE(Holds<LevelCaption>(player.scene()))
                    << "level " << level << " is the first with the " << brought[i].what << " but no caption names it";
        }
    }
    for (size_t i = 0; i < std::size(brought); ++i) EXPECT_GT(first[i], 0) << "no level brings the " << brought[i].what;
}
