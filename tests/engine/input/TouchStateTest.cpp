/*
 * Checks how queued input becomes per-frame touch state, without any objects to hit. Injected
 * events wait until the next frame, and a touch shows one phase per frame, so a fast press and
 * release is spread over several frames while moves are merged. An ended or cancelled touch stays
 * visible for one frame and is then removed. Mouse and platform events are expected to end up in
 * the same state as injected touches.
 */
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace pb;

namespace {

class TouchState : public ::testing::Test {
protected:
    TouchState() {
        input = world.AddSystem<InputSystem>();
        // No picker is needed, as these tests read touch state and do not look at what was
        // pressed.
        input->SetWorldPicker(nullptr);
    }
    void Step() { world.Frame(1.0f / 60.0f); }
    // A missing touch is recorded as a failure and the test goes on. The Cancelled returned then
    // is a filler that avoids reading a null pointer.
    TouchPhase PhaseOf(int id) const {
        const Touch* t = input->FindTouch(id);
        EXPECT_NE(t, nullptr) << "touch " << id;
        return t ? t->phase : TouchPhase::Cancelled;
    }
    World world;
    InputSystem* input = nullptr;
};

} // namespace

TEST_F(TouchState, ATouchGoesThroughItsPhasesOneFrameAtATime) {
    input->InjectTouch(0, TouchPhase::Began, {100, 200});
    EXPECT_EQ(input->touchCount(), 0) << "input waits for the next frame";
    Step();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    EXPECT_TRUE(input->pointerPressedThisFrame());
    EXPECT_TRUE(input->pointerDown());
    // No event arrives for this frame, so a held touch turns Stationary and the press flag is
    // cleared.
    Step();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    EXPECT_FALSE(input->pointerPressedThisFrame());
    input->InjectTouch(0, TouchPhase::Moved, {110, 200});
    input->InjectTouch(0, TouchPhase::Moved, {130, 250});
    Step();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    // Measured from the position in the last frame: (130, 250) - (100, 200) = (30, 50). The stop
    // at (110, 200) in between is not seen.
    EXPECT_EQ(input->GetTouch(0).delta, glm::vec2(30, 50)) << "moves within a frame add up";
    EXPECT_EQ(input->GetTouch(0).pressPosition, glm::vec2(100, 200));
    input->InjectTouch(0, TouchPhase::Ended, {140, 260});
    Step();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_TRUE(input->pointerReleasedThisFrame());
    EXPECT_FALSE(input->pointerDown());
    EXPECT_EQ(input->pointerPosition(), glm::vec2(140, 260));
    Step();
    EXPECT_EQ(input->touchCount(), 0);
    EXPECT_EQ(input->pointerPosition(), glm::vec2(140, 260)) << "the last position is kept";
}

TEST_F(TouchState, ATapWithinOneFrameIsSeenAsPressThenRelease) {
    input->InjectTouch(0, TouchPhase::Began, {10, 10});
    input->InjectTouch(0, TouchPhase::Ended, {12, 10});
    input->InjectTouch(0, TouchPhase::Began, {50, 50}); // a second tap in the same batch
    input->InjectTouch(0, TouchPhase::Ended, {50, 50});
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended};
    // Four events queued together take four frames. Merging them would hide the first release or
    // the second press from code that looks at the state once per frame.
    for (TouchPhase p : expected) {
        Step();
        EXPECT_EQ(PhaseOf(0), p);
    }
    EXPECT_EQ(input->GetTouch(0).position, glm::vec2(50, 50));
    Step();
    EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(TouchState, TwoTouchesAreTrackedApartAndTheMouseIsTouchZero) {
    input->InjectMouse({5, 5}, false);
    Step();
    EXPECT_EQ(input->touchCount(), 0) << "a hovering mouse is no touch";
    EXPECT_EQ(input->pointerPosition(), glm::vec2(5, 5));
    // The mouse reports a button state and not phases: going from up to down starts touch 0, and
    // going back to up ends it.
    input->InjectMouse({10, 10}, true);
    input->InjectTouch(1, TouchPhase::Began, {500, 500});
    Step();
    ASSERT_EQ(input->touchCount(), 2);
    EXPECT_EQ(input->GetTouch(0).id, 0);
    EXPECT_EQ(input->GetTouch(1).id, 1);
    input->InjectMouse({20, 10}, true);
    input->InjectTouch(1, TouchPhase::Ended, {500, 500});
    Step();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Ended);
    input->InjectMouse({20, 10}, false);
    Step();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    // Touch 1 ended in the frame before and is now removed, while touch 0 still counts during its
    // Ended frame.
    EXPECT_EQ(input->touchCount(), 1);
    // Both places are free by the time this frame is done, yet the touch is still ignored: the
    // limit applies to the id, not to how many touches are held.
    input->InjectTouch(2, TouchPhase::Began, {1, 1});
    Step();
    EXPECT_EQ(input->touchCount(), 0) << "only two touches are tracked";
}

TEST_F(TouchState, CancelEndsEveryHeldTouchIncludingOnesStillQueued) {
    input->InjectTouch(0, TouchPhase::Began, {10, 10});
    Step();
    input->InjectTouch(1, TouchPhase::Began, {90, 90});
    // Touch 1 is queued but has not been shown yet. It still gets its Began frame first, so code
    // that follows phases does not see a cancel without a press; its own cancel comes a frame
    // later.
    input->CancelAllTouches();
    Step();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Cancelled);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    Step();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Cancelled);
    // GetTouch takes a position in the list and not an id: once touch 0 is gone, touch 1 moves to
    // the front. FindTouch looks up by id.
    EXPECT_EQ(input->GetTouch(0).id, 1);
}

TEST_F(TouchState, PlatformEventsTakeTheSamePath) {
    PlatformEvents ev;
    ev.touches.push_back({TouchEvent::Phase::Down, 0, {30, 40}, {0, 0}, true});
    // Down and Up arrive in one batch and are split over two frames, as with injected touches. The
    // back key lasts for a single frame.
    ev.touches.push_back({TouchEvent::Phase::Up, 0, {30, 40}, {0, 0}, true});
    ev.back = true;
    int backs = 0;
    input->OnBack.Subscribe([&] { ++backs; });
    input->Feed(ev);
    Step();
    EXPECT_TRUE(input->pointerPressedThisFrame());
    EXPECT_TRUE(input->backPressed());
    EXPECT_EQ(backs, 1);
    Step();
    EXPECT_TRUE(input->pointerReleasedThisFrame());
    EXPECT_FALSE(input->backPressed());
}
