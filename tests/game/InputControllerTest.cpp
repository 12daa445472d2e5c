/*
 * Feeds hand-made pointer samples to an InputController at 60 ticks a second and checks which
 * gestures it reports. The fixture subscribes a recorder to seven events, so the events list holds
 * their names in the order they were sent. Tests send a whole gesture through Press, or call Tick
 * themselves where single frames matter. The world only hosts the component and is not stepped;
 * time moves through the dt passed to Tick.
 */
#include "game/core/InputController.h"

#include "engine/scene/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace game;

namespace {

class Gestures : public ::testing::Test {
  protected:
    void SetUp() override {
        ic = world.CreateObject("input")->AddComponent<InputController>();
        ic->swipeMinDistance = 50;
        ic->SetInteractable(true);
        for (auto* e : {&ic->OnTouch, &ic->OnTap, &ic->OnHoldStart, &ic->OnHold, &ic->OnHoldEnd, &ic->OnSwipe,
                        &ic->OnTutorial})
            e->Subscribe([this, e] { events.push_back(NameOf(e)); });
    }
    std::string NameOf(pb::Event<>* e) const {
        if (e == &ic->OnTouch) return "touch";
        if (e == &ic->OnTap) return "tap";
        if (e == &ic->OnHoldStart) return "holdStart";
        if (e == &ic->OnHold) return "hold";
        if (e == &ic->OnHoldEnd) return "holdEnd";
        if (e == &ic->OnSwipe) return "swipe";
        return "tutorial";
    }
    /// Presses at `from`, holds for `seconds` moving linearly to `to`, releases there.
    void Press(float seconds, glm::vec2 from, glm::vec2 to) {
        // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6 frames, sent as one press tick,
        // five held ticks and one release tick.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        ic->Tick(dt, {true, true, false, from});
        for (int i = 1; i < frames; ++i)
            ic->Tick(dt, {true, false, false, from + (to - from) * (float(i) / frames)});
        ic->Tick(dt, {false, false, true, to});
    }
    size_t Count(const std::string& name) const { return std::count(events.begin(), events.end(), name); }

    const float dt = 1.0f / 60.0f;
    pb::World world;
    InputController* ic = nullptr;
    std::vector<std::string> events;
};

} // namespace

TEST_F(Gestures, ShortPressIsTouchThenTap) {
    Press(0.1f, {10, 10}, {10, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"touch", "tap"}));
}

TEST_F(Gestures, LongStillPressIsAHoldEndingNearItsStart) {
    Press(0.5f, {10, 10}, {10, 10});
    EXPECT_EQ(events.front(), "touch");
    EXPECT_EQ(Count("holdStart"), 1u);
    EXPECT_GT(Count("hold"), 5u);
    EXPECT_EQ(events.back(), "holdEnd");
    EXPECT_EQ(Count("tap"), 0u);
    // OnHold is first sent in the frame after the hold began
    const auto start = std::find(events.begin(), events.end(), "holdStart");
    EXPECT_EQ(*(start + 1), "hold");
}

TEST_F(Gestures, DragBeyondTheSwipeDistanceEndsAsSwipe) {
    Press(0.5f, {10, 10}, {200, 10});
    EXPECT_EQ(events.back(), "swipe");
    EXPECT_EQ(Count("holdEnd"), 0u);
}

TEST_F(Gestures, FastDragSendsNoHoldStartButStillHolds) {
    ic->Tick(dt, {true, true, false, {0, 0}});
    ic->Tick(dt, {true, false, false, {300, 0}}); // far away before 0.2 s
    // With the two ticks above this makes 22 ticks, about 0.37 s, so the 0.2 s mark passes while
    // the pointer is already far from its start.
    for (int i = 0; i < 20; ++i)
        ic->Tick(dt, {true, false, false, {300, 0}});
    ic->Tick(dt, {false, false, true, {300, 0}});
    EXPECT_EQ(Count("holdStart"), 0u);
    EXPECT_GT(Count("hold"), 0u);
    EXPECT_EQ(events.back(), "swipe");
}

TEST_F(Gestures, WithoutTapListenersAShortPressKeepsItsHoldTime) {
    // This also drops the fixture's own tap recorder, leaving the event without a listener.
    ic->OnTap.Clear();
    Press(0.1f, {0, 0}, {0, 0});
    EXPECT_GT(ic->holdTime, 0.05f);
    // the next press reaches the hold threshold sooner: after only ~0.12 s more
    ic->Tick(dt, {true, true, false, {0, 0}});
    // With the press tick these make eight ticks, about 0.13 s, too short for a hold by
    // themselves; added to the 0.1 s kept from the first press they pass 0.2 s.
    for (int i = 0; i < 7; ++i)
        ic->Tick(dt, {true, false, false, {0, 0}});
    EXPECT_TRUE(ic->hold);
}

TEST_F(Gestures, NothingCountsWhileNotInteractableAndTheTutorialCountdownResumes) {
    for (int i = 0; i < 60; ++i)
        ic->Tick(dt, {}); // one idle second
    ic->SetInteractable(false);
    for (int i = 0; i < 600; ++i)
        ic->Tick(dt, {});
    EXPECT_EQ(Count("tutorial"), 0u);
    ic->SetInteractable(true);
    // The 60 ticks before the block plus these 31 make about 1.52 s, just past the 1.5 s prompt
    // interval, whereas a restarted countdown would stand at 0.52 s.
    for (int i = 0; i < 31; ++i)
        ic->Tick(dt, {});
    EXPECT_EQ(Count("tutorial"), 1u);
}

TEST_F(Gestures, IdleTutorialPromptEveryOneAndAHalfSeconds) {
    // 92 ticks are about 1.53 s; going two past the exact 90 leaves room for float rounding.
    for (int i = 0; i < 92; ++i)
        ic->Tick(dt, {});
    EXPECT_EQ(Count("tutorial"), 1u);
    for (int i = 0; i < 90; ++i)
        ic->Tick(dt, {});
    EXPECT_EQ(Count("tutorial"), 2u);
}

TEST_F(Gestures, IdleAlarmAfterUserDelay) {
    std::vector<bool> alarms;
    ic->UserDelay = 1.0f;
    ic->OnUserDelay.Subscribe([&](bool idle) { alarms.push_back(idle); });
    // 65 ticks are about 1.08 s, past the one-second delay. The alarm is raised once, and the
    // press below takes it back with false.
    for (int i = 0; i < 65; ++i)
        ic->Tick(dt, {});
    EXPECT_EQ(alarms, (std::vector<bool>{true}));
    Press(0.1f, {0, 0}, {0, 0});
    EXPECT_EQ(alarms, (std::vector<bool>{true, false}));
}
