/*
 * Checks the level hints from the stored allowance up to the guide on a running level. The first
 * tests drive the allowance through a small flow world, moving its clock, restarting it and
 * starting the lose and win states. The rest load real levels in a full game, begin a guide from
 * the recorded solution steps or through the hint button, and compare what it shows with the moves
 * themselves. Where a later step is needed, a simulated hand plays the earlier ones, and the
 * checks run once the guide shows the wanted step. A level has to be loaded before its steps or
 * guide can be used.
 */
#include "engine/core/DateTime.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/LoseState.h"
#include "game/flow/PlaingState.h"
#include "game/flow/WinState.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelSolution.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "game/levels/hints/HintAllowance.h"
#include "game/levels/hints/HintArrow.h"
#include "game/levels/hints/HintButton.h"
#include "game/levels/hints/HintGuide.h"
#include "game/levels/hints/HintHand.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "game/tools/HintPlayer.h"
#include "kits/ads/AdKit.h"
#include "kits/analytics/EventAnalytics.h"
#include "game/tools/LevelPlay.h"
#include "tests/game/flow/FlowTestWorld.h"
#include "tests/game/FullGameWorld.h"
#include "tests/support/LocalHttpServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <functional>
#include <set>
#include <gtest/gtest.h>

using namespace game;

namespace {

// Builds a new allowance over the world's current store and clock on each call, so what one call
// spends is seen by the next through the store and not through a shared object.
HintAllowance AllowanceOf(flowtest::FlowWorld& w) {
    return HintAllowance(w.world->GetSystem<pb::StorageSystem>()->store(), *w.clock);
}

} // namespace

TEST(HintAllowance, OneFreeHintPerLevelPerDayAcrossARestartAndAClockMovedBack) {
    flowtest::FlowWorld w;
    w.clock->Set(2027, 1, 4, 10, 0, 0);
    {
        // The block ends this allowance before Restart, so the check after the restart has to
        // build its own.
        HintAllowance a = AllowanceOf(w);
        EXPECT_TRUE(a.FreeFor(5));
        a.UseFree(5);
        EXPECT_FALSE(a.FreeFor(5));
        EXPECT_TRUE(a.FreeFor(6)) << "every level has a free hint of its own";
    }
    w.Restart();
    w.clock->Set(2027, 1, 4, 23, 59, 0);
    EXPECT_FALSE(AllowanceOf(w).FreeFor(5)) << "a restart the same day brings nothing back";
    // The day is a calendar day, not 24 hours: the hint was spent at 10:00 and is free again 14
    // hours and 1 minute later, just past midnight.
    w.clock->Set(2027, 1, 5, 0, 1, 0);
    {
        HintAllowance a = AllowanceOf(w);
        EXPECT_TRUE(a.FreeFor(5)) << "a new day";
        a.UseFree(5);
    }
    // The latest day seen so far is the 5th, and it stays the day that counts while the clock says
    // the 3rd. Level 5 was spent on the 5th and stays spent. Level 6 is still free, but spending
    // it now books it for the 5th, so it is refused when the clock returns to that day.
    w.clock->Set(2027, 1, 3, 12, 0, 0);
    {
        HintAllowance a = AllowanceOf(w);
        EXPECT_FALSE(a.FreeFor(5)) << "the clock moved back two days: no second free hint";
        EXPECT_TRUE(a.FreeFor(6)) << "level 6 has not had its hint of the latest day";
        a.UseFree(6);
    }
    w.Restart();
    w.clock->Set(2027, 1, 5, 9, 0, 0);
    EXPECT_FALSE(AllowanceOf(w).FreeFor(6)) << "spent while the clock was back, it counts for the latest day";
    w.clock->Set(2027, 1, 6, 9, 0, 0);
    EXPECT_TRUE(AllowanceOf(w).FreeFor(5));
    EXPECT_TRUE(AllowanceOf(w).FreeFor(6));
}

TEST(HintAllowance, ADamagedEntryReadsAsNoHintGivenYet) {
    flowtest::FlowWorld w;
    pb::KeyValueStore& store = w.world->GetSystem<pb::StorageSystem>()->store();
    // The texts cover a missing part on either side of the colon, no number at all, and a number
    // with more digits than a 64-bit integer holds. Reading must neither fail nor refuse the hint.
    for (const char* text : {"", "garbage", "12:", ":5", "99999999999999999999999:1"}) {
        store.SetString(HintAllowance::kFreeKey, text);
        EXPECT_TRUE(AllowanceOf(w).FreeFor(1)) << '"' << text << '"';
    }
}

TEST(HintAllowance, TwoLossesInARowOnALevelOfferTheHint) {
    flowtest::FlowWorld w;
    w.controller->SetLevel(7);
    w.AddPlayedLevel(2, 10);
    // Starting the lose state is what counts the loss; the test never calls CountLoss itself.
    State::Start<LoseState>();
    EXPECT_EQ(AllowanceOf(w).LossesInARow(7), 1);
    State::Start<LoseState>();
    EXPECT_EQ(AllowanceOf(w).LossesInARow(7), HintAllowance::kOfferAfterLosses);
    w.Restart();
    EXPECT_EQ(AllowanceOf(w).LossesInARow(7), 2) << "kept across a restart";
    EXPECT_EQ(AllowanceOf(w).LossesInARow(8), 0);
    // One run is kept at a time: the loss on level 8 sets level 7 from 2 back to 0 and starts
    // level 8 at 1.
    w.controller->SetLevel(8);
    w.AddPlayedLevel(2, 10);
    State::Start<LoseState>();
    EXPECT_EQ(AllowanceOf(w).LossesInARow(7), 0) << "a loss on another level ends the run";
    EXPECT_EQ(AllowanceOf(w).LossesInARow(8), 1);
    w.AddPlayedLevel(10, 10);
    State::Start<WinState>();
    EXPECT_EQ(AllowanceOf(w).LossesInARow(8), 0) << "a win ends it";
}

namespace {

/// A real level in play, with its hint guide and a hand that makes the moves the guide shows.
class LevelHint : public ::testing::Test {
protected:
    void SetUp() override {
        // The ad reports' internet checks are answered at once, here, not by the network.
        ASSERT_TRUE(offline.ok());
        // The settings have to be on disk before Launch for the game to start with this check
        // address.
        std::ofstream(full.dir.path() / "settings.json") << R"({"ads": {"internetCheckUrl": ")" << offline.Url() << R"("}})";
        ASSERT_TRUE(full.Launch());
    }
    /// The reports of ads for the hint, as "event result", once `count` have come.
    std::vector<std::string> HintReports(size_t count) {
        auto* kits = full.world->GetSystem<KitServices>();
        std::vector<std::string> reports;
        for (int tries = 0; tries < 1000 && reports.size() < count; ++tries) {
            full.Step();
            // Real time has to pass as well as game steps, because work outside the game's own
            // clock may still be finishing.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kits->events().SendNow();
            // The whole file is read again on each try, so keeping the earlier results would count
            // the same report twice.
            reports.clear();
            for (auto& e : gametest::ReadJsonLines(kits->events().FilePath()))
                if (e["params"].contains("placement") && e["params"]["placement"] == HintButton::kPlacement)
                    reports.push_back(e["event"].get<std::string>() + " " + e["params"]["result"].dump());
        }
        // Sorting lets callers compare the list without relying on the order in which reports were
        // written.
        std::sort(reports.begin(), reports.end());
        return reports;
    }

    // Replaces both the scene and its steps, so the two always belong to the same level. Pointers
    // into the scene loaded before should not be used after this call.
    BallGameScene* Load(int level) {
        frame = [this] {
            full.Step();
            return true;
        };
        scene = LoadLevelForPlay(*full.world, level, frame);
        steps = HintButton::SolutionOf(*full.world, level);
        return scene;
    }
    // Looks the guide up afresh on each call and gives null when no level is loaded, so callers
    // test the result before using it.
    HintGuide* Guide() { return scene ? HintGuide::Of(*scene) : nullptr; }
    /// Plays by the guide (as --check-levels --by-hints does) until it shows `step`.
    bool PlayUntilShown(size_t step, int limit = 900) {
        // This hand lives only for the call. Once the method returns, nothing makes further moves
        // unless the test calls it again.
        HintPlayer hand(*scene, steps);
        auto* input = full.world->GetSystem<pb::InputSystem>();
        for (int i = 0; i < limit; ++i) {
            HintGuide* guide = Guide();
            // Tested before the hand acts, so the awaited move has just come up and is still to be
            // made when the method returns.
            if (guide && !guide->ShownSteps().empty() && guide->ShownSteps().front() == step) return true;
            const pb::Camera* camera = scene->SceneCamera.Get();
            if (!camera || !State::CurrentIs<PlaingState>()) return false;
            // The hand gets the time since the level was shown, not since this call, so a second
            // call carries on along the same timeline.
            hand.Tick(*input, *camera, float(full.world->clock().time() - scene->shownAt));
            full.Step();
        }
        return false;
    }

    // Declared before the game so that it is destroyed after it: the port stays reserved for as
    // long as the game may still ask it.
    pb::test::RefusingPort offline;
    fullgame::FullGameWorld full;
    std::function<bool()> frame;
    BallGameScene* scene = nullptr;
    std::vector<SolutionStep> steps;
};

pb::GameObject* TargetOf(BallGameScene& scene, const SolutionStep& s) { return FindLevelObject(scene.gameObject(), s.target); }

// Walks from the object up through its parents, because a step may name a child of the object that
// carries the component. A null object gives false.
template <typename T>
bool AtOrAbove(pb::GameObject* g) {
    for (; g; g = g->parent())
        if (g->GetComponent<T>()) return true;
    return false;
}

// One kind of control with a level that uses it and the index of the step that moves it. isKind
// confirms that the step's target really is that control, so a changed solution cannot quietly
// turn the case into a test of something else.
struct KindCase {
    const char* kind;
    int level;
    size_t step;
    std::function<bool(pb::GameObject*)> isKind;
};

} // namespace

TEST_F(LevelHint, ShowsTheNextMoveOfEveryKindOfControlWhereAFingerMakesIt) {
    const KindCase cases[] = {
        {"pin", 5, 1, [](pb::GameObject* g) { return g && g->GetComponent<Pin>(); }},
        {"shutter", 3, 1, [](pb::GameObject* g) { return g && g->GetComponent<Zaslon>(); }},
        {"cart", 4, 1, [](pb::GameObject* g) { return g && g->GetComponent<Vagon>(); }},
        {"switch", 20, 0, [](pb::GameObject* g) { return g && g->GetComponent<Switch>(); }},
        {"disc", 48, 2, [](pb::GameObject* g) { return g && g->GetComponent<CircleRotate>(); }},
        {"gate", 51, 1, [](pb::GameObject* g) { return AtOrAbove<CircleGate>(g); }},
        {"platform", 11, 0, [](pb::GameObject* g) { return AtOrAbove<PlatformHandle>(g); }},
        {"magnet", 14, 0, [](pb::GameObject* g) { return g && g->GetComponent<Magnet>(); }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on level " + std::to_string(c.level));
        ASSERT_TRUE(Load(c.level));
        ASSERT_GT(steps.size(), c.step);
        HintGuide* guide = HintGuide::Begin(*scene, steps);
        ASSERT_TRUE(guide);
        ASSERT_TRUE(PlayUntilShown(c.step));
        const SolutionStep& s = steps[c.step];
        ASSERT_TRUE(c.isKind(TargetOf(*scene, s))) << s.target;
        full.Step();
        guide = Guide();
        ASSERT_TRUE(guide && !guide->Shown().empty());
        const HintMove& shown = guide->Shown().front();
        // The expected gesture is worked out from the recorded step and the scene as it stands
        // now, independently of what the guide reports.
        const MoveGesture expected = GestureOf(s, c.step, scene->gameObject());
        EXPECT_LT(glm::distance(glm::vec2(shown.from), glm::vec2(expected.from)), 0.05f) << "the hand stands where the finger goes down";
        EXPECT_EQ(shown.drag, s.action != "tap");
        if (shown.drag) {
            // Normalizing needs a length above zero, which a tap need not have, so directions are
            // compared for drags only. A dot product above 0.99 allows about 8 degrees between
            // them.
            const glm::vec2 along = glm::normalize(glm::vec2(shown.to - shown.from));
            EXPECT_GT(glm::dot(along, glm::normalize(glm::vec2(expected.to - expected.from))), 0.99f) << "the arrow's way";
        }
        const HintHand* hand = scene->gameObject().Find("HintGuide")->GetComponentInChildren<HintHand>();
        ASSERT_TRUE(hand);
        // Between the press and the end of the drag, wherever the hand is in its loop.
        const glm::vec2 p(hand->HandPoint()), a(shown.from), b(shown.to);
        const glm::vec2 ab = b - a;
        // Projects the hand onto the line of the move and clamps to its ends, giving the nearest
        // point of the move. With a = (0, 0), b = (4, 0) and p = (1, 0.03), t is 4 / 16 = 0.25 and
        // the distance 0.03, which passes. When both ends coincide, t is 0, which avoids dividing
        // by zero and compares with the press point.
        const float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        EXPECT_LT(glm::distance(p, a + ab * t), 0.05f) << "the hand is on the move it shows";
        ASSERT_FALSE(hand->arrows.empty());
        const HintArrow* arrow = hand->arrows.front().Get();
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->gameObject().activeSelf(), shown.drag) << "an arrow for a pull or a slide only";
    }
}

TEST_F(LevelHint, AMoveThatMustWaitShowsWhenAndTheHintNeverMakesIt) {
    // Level 48: the disc at 0.8 s, the floor pin 2.1 s after it.
    ASSERT_TRUE(Load(48));
    HintGuide* guide = HintGuide::Begin(*scene, steps);
    ASSERT_TRUE(guide);
    ASSERT_TRUE(PlayUntilShown(1));
    guide = Guide();
    ASSERT_TRUE(guide);
    // Part of the 2.1 seconds may already have passed when the step comes up, so the check asks
    // for more than 1.5.
    EXPECT_GT(guide->WaitLeft(), 1.5f);
    EXPECT_EQ(guide->Note(), "Wait for it...");
    const HintHand* hand = scene->gameObject().Find("HintGuide")->GetComponentInChildren<HintHand>();
    full.Step();
    ASSERT_TRUE(hand && hand->ring.Get());
    EXPECT_TRUE(hand->ring->activeSelf()) << "the ring closes on the hand while the move waits";
    const double due = guide->DueAt();
    // Turns the seconds left into steps. The cast drops a fraction and the 2 added carries the
    // clock past the due time: 2.0 seconds left gives 122 steps.
    full.Step(int((due - full.world->clock().time()) * 60) + 2);
    EXPECT_TRUE(guide->Now());
    EXPECT_EQ(guide->Note(), "Now!");
    full.Step();
    EXPECT_FALSE(hand->ring->activeSelf());
    // Left alone, the hint keeps showing and makes nothing: the floor pin stays shut.
    full.Step(600);
    const Pin* floor = TargetOf(*scene, steps[1])->GetComponent<Pin>();
    ASSERT_TRUE(floor);
    EXPECT_FALSE(floor->Opened());
    EXPECT_TRUE(State::CurrentIs<PlaingState>());
    EXPECT_EQ(Guide()->ShownSteps().front(), 1u);
}

TEST_F(LevelHint, TwoFingerMovesAreShownOneAfterTheOtherAsBothTogether) {
    // Level 7: the left and the right pin pulled together.
    ASSERT_TRUE(Load(7));
    HintGuide* guide = HintGuide::Begin(*scene, steps);
    ASSERT_TRUE(guide);
    // One and a half seconds pass with nobody playing, so the pair of moves is still to be made.
    full.Step(90);
    guide = Guide();
    ASSERT_EQ(guide->Shown().size(), 2u);
    EXPECT_TRUE(guide->Together());
    EXPECT_EQ(guide->Note(), "Both together!");
    const HintHand* hand = scene->gameObject().Find("HintGuide")->GetComponentInChildren<HintHand>();
    ASSERT_TRUE(hand);
    std::set<size_t> seen;
    // Samples the hand's current move at each of 300 steps, five seconds in all. The set drops
    // repeats, and the comparison fails if one move is never shown or if some other index turns
    // up.
    for (int i = 0; i < 300; ++i, full.Step()) seen.insert(hand->Current());
    EXPECT_EQ(seen, (std::set<size_t>{0, 1})) << "the hand shows one move, then the other";
    ASSERT_EQ(hand->arrows.size(), 2u);
    for (const auto& arrow : hand->arrows) EXPECT_TRUE(arrow && arrow->gameObject().activeSelf()) << "both arrows at once";
}

TEST_F(LevelHint, TheButtonGivesTodaysHintFreeThenOneForARewardedAdReportedAsHint) {
    ASSERT_TRUE(Load(5));
    // The same button is used after the level is loaded again below, so this pointer relies on the
    // button outliving a single level.
    auto* button = full.world->FindComponent<HintButton>();
    ASSERT_TRUE(button);
    full.Step();
    ASSERT_TRUE(button->button && button->button->activeSelf()) << "offered on a level with a recorded solution";
    EXPECT_TRUE(button->badgeFree->activeSelf());
    button->Ask();
    ASSERT_TRUE(Guide()) << "today's free hint";
    full.Step();
    EXPECT_FALSE(button->button->activeSelf()) << "the strip takes its place while the hint guides";
    EXPECT_TRUE(button->strip->activeSelf());

    ASSERT_TRUE(Load(5)); // the level again: a new try
    ASSERT_FALSE(Guide());
    full.Step();
    EXPECT_TRUE(button->badgeAd->activeSelf()) << "the free hint of the day is spent";
    // The ad has to be ready before Ask, because this test follows the path where it is watched to
    // its end.
    ASSERT_TRUE(full.StepUntil([&] { return AdsHelper::Instance()->Kit()->IsRewardedReady(AdsHelper::Instance()->rewardedAdUnitId); }));
    button->Ask();
    EXPECT_FALSE(Guide()) << "nothing before the reward";
    // Waits up to 2400 steps, 40 seconds of game time, for the ad to finish and the guide to
    // appear.
    ASSERT_TRUE(full.StepUntil([&] { return Guide() != nullptr; }, 60 * 40)) << "the ad watched to its end grants the hint";
    const std::vector<std::string> hintReports = HintReports(3);
    EXPECT_EQ(hintReports, (std::vector<std::string>{"video_ads_available true", "video_ads_started \"success\"",
                                                     "video_ads_watch \"watched\""}))
        << "reported like every rewarded ad, under the placement \"hint\"";
}

TEST_F(LevelHint, TheTryAfterTwoLossesInARowOffersTheHintByItself) {
    ASSERT_TRUE(Load(5));
    auto* button = full.world->FindComponent<HintButton>();
    ASSERT_TRUE(button);
    full.Step();
    EXPECT_FALSE(button->bubble->activeSelf());
    std::optional<HintAllowance> allowance = HintButton::Allowance(*full.world);
    // The losses are written straight to the allowance, without playing them out. The level is
    // then loaded again because the offer belongs to the next try, not to the one already running.
    allowance->CountLoss(5);
    allowance->CountLoss(5);
    ASSERT_TRUE(Load(5));
    full.Step();
    EXPECT_TRUE(button->bubble->activeSelf()) << "\"Stuck? Try a hint!\"";
    EXPECT_FALSE(button->tapToPin->activeSelf()) << "the bubble takes the start hint's place";
    button->Ask();
    full.Step();
    EXPECT_FALSE(button->bubble->activeSelf()) << "taken";
}

TEST_F(LevelHint, AHeldSlideIsHeldOnWhileTheNextMoveWaits) {
    // Level 9: the shutter slid up and held 3 s from 2.0 s, the floor pin at 4.2 s.
    ASSERT_TRUE(Load(9));
    ASSERT_TRUE(HintGuide::Begin(*scene, steps));
    // The first call stops while the slide is still waiting. The second makes the slide and stops
    // once the pin's step is shown. The hold runs from 2.0 to 5.0 seconds and the pin is due at
    // 4.2, so the two overlap and the finger must stay down.
    ASSERT_TRUE(PlayUntilShown(1));
    EXPECT_EQ(Guide()->Note(), "Wait for it...");
    ASSERT_TRUE(PlayUntilShown(2));
    full.Step();
    EXPECT_TRUE(Guide()->Holding());
    EXPECT_EQ(Guide()->Note(), "Keep holding...") << "the finger on the shutter stays while the floor pin waits";
}
