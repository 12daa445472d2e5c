/*
 * Checks which clip events a ClipPlayer fires, in what order and how often, as Evaluate moves it
 * through a clip. EventClip builds a clip whose events carry their own time as text, Use puts it
 * on an object beside an AnimProbe, and the probe's calls list records what reached it. A test
 * steps the player and then reads that list, usually by emptying it with Take. Handlers that stop
 * the player or destroy its object in mid step are covered too.
 */
#include "AnimTestSupport.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace pb;
using namespace pb::test;

namespace {

using Calls = std::vector<std::string>;

// The argument is the event time in whole milliseconds, so 0.25 arrives as "250". The cast
// truncates, so pick times that a float holds exactly, as the tests here do.
std::shared_ptr<AnimationClip> EventClip(WrapMode mode, float length, std::initializer_list<float> times) {
    auto clip = std::make_shared<AnimationClip>("events");
    clip->wrapMode = mode;
    clip->SetLength(length);
    for (float t : times)
        clip->AddEvent(t, "AnimProbe", "Hit", std::to_string(static_cast<int>(t * 1000)));
    return clip;
}

// The player is driven by hand (no animation system) so each step is exactly the one asked for.
class ClipEvents : public ::testing::Test {
  protected:
    ClipEvents() { RegisterAnimProbe(); }
    void Use(std::shared_ptr<AnimationClip> clip) {
        object = world.CreateObject("box");
        probe = object->AddComponent<AnimProbe>();
        player = object->AddComponent<ClipPlayer>();
        player->AddClip(std::move(clip));
    }
    Calls Take() { return std::exchange(probe->calls, {}); }

    World world;
    GameObject* object = nullptr;
    AnimProbe* probe = nullptr;
    ClipPlayer* player = nullptr;
};

} // namespace

TEST_F(ClipEvents, OneStepOverSeveralEventsFiresEachOnceInOrder) {
    Use(EventClip(WrapMode::Once, 1, {0, 0.25f, 0.5f, 1}));
    player->Evaluate(0.125f);
    EXPECT_EQ(Take(), (Calls{"0"}));
    player->Evaluate(0.5f);
    EXPECT_EQ(Take(), (Calls{"250", "500"}));
    player->Evaluate(3);
    EXPECT_EQ(Take(), (Calls{"1000"}));
    EXPECT_FALSE(player->IsPlaying());
    player->Evaluate(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ClipEvents, StepsLandingExactlyOnAnEventFireItOnce) {
    Use(EventClip(WrapMode::Once, 1, {0.25f, 0.5f}));
    // Eight eighths reach exactly 1. The second step lands on 0.25 and the fourth on 0.5, and the
    // step after each must not fire it again.
    for (int i = 0; i < 8; ++i)
        player->Evaluate(0.125f);
    EXPECT_EQ(Take(), (Calls{"250", "500"}));
}

TEST_F(ClipEvents, LoopingFiresOncePerPassWhateverTheStepSize) {
    // Events at both ends of the loop: each belongs to its own pass and fires once in it.
    Use(EventClip(WrapMode::Loop, 1, {0, 0.5f, 1}));
    // Each step is a multiple of 1/8, so the sum is exactly 5 and play ends right on a pass
    // boundary.
    const float steps[] = {0.125f, 0.5f, 1.0f, 0.25f, 2.5f, 0.375f, 0.25f};
    double played = 0;
    player->Evaluate(0); // the first update shows the start and fires the events at 0
    for (float s : steps) {
        player->Evaluate(s);
        played += s;
    }
    ASSERT_EQ(played, 5.0);
    const Calls calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "0"), 6);    // passes 0..5 begin
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "500"), 5);  // passes 0..4 reach half way
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "1000"), 5); // passes 0..4 end
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(ClipEvents, ALongStepOverALoopFiresEveryPassInPlayOrder) {
    Use(EventClip(WrapMode::Loop, 1, {0.25f, 0.75f}));
    player->Evaluate(0);
    player->Evaluate(2.5f);
    EXPECT_EQ(Take(), (Calls{"250", "750", "250", "750", "250"}));
}

TEST_F(ClipEvents, PingPongFiresOnTheWayBackToo) {
    Use(EventClip(WrapMode::PingPong, 1, {0.25f, 0.75f}));
    player->Evaluate(0);
    // One second out and one back: 0.75 is met again at 1.25 s of play and 0.25 at 1.75 s.
    player->Evaluate(2);
    EXPECT_EQ(Take(), (Calls{"250", "750", "750", "250"}));
}

TEST_F(ClipEvents, AnEventThatStopsThePlayerEndsTheStep) {
    Use(EventClip(WrapMode::Once, 1, {0.25f, 0.5f}));
    probe->onHit = [this](AnimProbe&, const std::string& arg) {
        if (arg == "250") player->Stop();
    };
    player->Evaluate(0);
    // This one step covers both events, so "500" would show up if the player went on after Stop.
    player->Evaluate(1);
    EXPECT_EQ(Take(), (Calls{"250"}));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(ClipEvents, AnEventThatDestroysItsObjectEndsTheStepSafely) {
    Use(EventClip(WrapMode::Loop, 1, {0.25f, 0.5f}));
    probe->onHit = [this](AnimProbe& p, const std::string&) { world.Destroy(&p.gameObject()); };
    player->Evaluate(0);
    player->Evaluate(3);
    // Reads the probe after its object was destroyed but before the next world frame, so don't
    // move this below world.Frame.
    EXPECT_EQ(probe->calls, (Calls{"250"}));
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.Find("box"), nullptr);
}

TEST_F(ClipEvents, AnEventWhoseComponentIsMissingIsSkippedAndLoggedOnce) {
    auto clip = std::make_shared<AnimationClip>("loop");
    clip->wrapMode = WrapMode::Loop;
    clip->SetLength(1);
    clip->AddEvent(0.5f, "AnimProbe", "Hit");
    GameObject* bare = world.CreateObject("bare");
    auto* p = bare->AddComponent<ClipPlayer>();
    p->AddClip(clip);
    log::Capture capture;
    p->Evaluate(0);
    // Passes 0.5, 1.5 and 2.5 s: three failed calls, one log line.
    p->Evaluate(3);
    EXPECT_EQ(capture.Count("AnimProbe.Hit"), 1u);
}
