/*
 * Feeds pointer events straight to a scroll view and watches its offset and velocity over stepped
 * frames. A press, drags and a release either leave the content at rest or hand it a velocity,
 * which later frames slow down, and a spring pulls it back when it is past an end. The offset is 0
 * at the top and grows as the content moves up, while the normalized position runs the other way,
 * from 1 at the top to 0 at the bottom. Drags need frames between them, since speed is measured
 * over time.
 */
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

/// A 600×1000 viewport in the middle of the canvas over 3000 units of content: 2000 to scroll.
class Scroll : public UiFixture {
protected:
    // The last step lays out the view and content, so the scroll range is known before the first
    // press.
    void SetUp() override {
        view = Element(canvas, "View", {600, 1000});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = TopAnchoredContent("Content", 3000);
        scroll->content = Handle<UiRect>(content);
        Step();
    }
    UiRect* TopAnchoredContent(const std::string& name, float height) {
        UiRect* c = Element(&view->gameObject(), name, {0, height}, {0, 0}, {0, 1}, {1, 1});
        // A pivot on the top edge makes anchoredPosition.y the distance scrolled, and extra height
        // grows downwards.
        c->pivot = {0.5f, 1};
        return c;
    }
    PointerEvent At(float y) { return PointerEvent{0, {540, y}, {0, 0}, {540, y}, {}}; }
    /// Presses at `y`, moves `perFrame` each frame for `frames` frames, releases there.
    void Fling(float y, float perFrame, int frames) {
        scroll->OnPointerDown(At(y));
        for (int i = 1; i <= frames; ++i) {
            // Each move gets a frame of its own, so the finger has a speed of perFrame × 60 units
            // a second.
            Step();
            scroll->OnPointerDrag(At(y + perFrame * float(i)));
        }
        // This frame passes without movement, so the speed at release comes out a little below
        // that of the drag.
        Step();
        scroll->OnPointerUp(At(y + perFrame * float(frames)));
    }

    UiRect* view = nullptr;
    UiRect* content = nullptr;
    ScrollRect* scroll = nullptr;
};

} // namespace

TEST_F(Scroll, AFlingGlidesOnSlowsDownAndStopsInside) {
    Fling(700, 40, 6);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 240) << "the content follows the finger exactly";
    // Measured over the last tenth of a second, which includes the frame the finger lifted in.
    EXPECT_GT(scroll->velocity(), 0.75f * 40 * 60);
    EXPECT_LE(scroll->velocity(), 40 * 60 + 1);
    float last = scroll->scrollOffset(), lastSpeed = scroll->velocity();
    int frames = 0;
    // The frame limit keeps the test from hanging if the content does not stop. Progress is
    // checked just while it is moving, because the step that ends the glide need not move it
    // further.
    while (scroll->velocity() != 0 && frames < 1200) {
        Step();
        ++frames;
        if (scroll->velocity() != 0) {
            EXPECT_GT(scroll->scrollOffset(), last);
        }
        EXPECT_LT(scroll->velocity(), lastSpeed);
        last = scroll->scrollOffset();
        lastSpeed = scroll->velocity();
    }
    EXPECT_LT(frames, 1200) << "it comes to rest";
    EXPECT_GT(last, 240 + 500) << "a fling carries well past the release point";
    EXPECT_LT(last, scroll->maxScrollOffset());
    Step(30);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), last);
}

TEST_F(Scroll, AHardFlingOvershootsTheEndAndSettlesExactlyOnItEvenWhenPaused) {
    // With game time stopped, the glide and the spring must run on unscaled time.
    world.clock().SetTimeScale(0);
    Fling(300, 150, 6);
    float furthest = 0;
    for (int i = 0; i < 600; ++i) {
        Step();
        furthest = std::max(furthest, scroll->scrollOffset());
    }
    EXPECT_GT(furthest, scroll->maxScrollOffset()) << "the end gives a little";
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 2000);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    EXPECT_EQ(scroll->velocity(), 0);
}

TEST_F(Scroll, PullingPastTheTopResistsAndSpringsBack) {
    scroll->OnPointerDown(At(1200));
    Step();
    scroll->OnPointerDrag(At(900)); // 300 units down: the content would leave the top by 300
    const float shown = scroll->scrollOffset();
    EXPECT_LT(shown, 0);
    EXPECT_GT(shown, -300) << "the content lags behind the finger past an end";
    Step();
    scroll->OnPointerDrag(At(600));
    EXPECT_LT(scroll->scrollOffset(), shown) << "more pull still shows more";
    // The raw pull has doubled from 300 to 600, but the resistance grows with distance, so the
    // second 300 must add less than the first.
    EXPECT_GT(scroll->scrollOffset(), 2 * shown);
    scroll->OnPointerUp(At(600));
    Step(120);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(Scroll, CatchingTheContentMidSpringPicksItUpWithoutAJump) {
    scroll->OnPointerDown(At(1200));
    Step();
    scroll->OnPointerDrag(At(800));
    scroll->OnPointerUp(At(800));
    Step(3);
    const float midSpring = scroll->scrollOffset();
    // The spring must still be on its way, or the check below would hold trivially at 0.
    ASSERT_LT(midSpring, 0);
    scroll->OnPointerDown(At(500));
    Step();
    // The finger has not moved since the press. The offset on show has already been damped, so
    // damping it a second time would make it jump.
    scroll->OnPointerDrag(At(500));
    EXPECT_NEAR(scroll->scrollOffset(), midSpring, 0.5f);
}

TEST_F(Scroll, AFingerThatStopsBeforeLiftingDoesNotFling) {
    scroll->OnPointerDown(At(400));
    for (int i = 1; i <= 5; ++i) {
        Step();
        scroll->OnPointerDrag(At(400 + 40.0f * float(i)));
    }
    // Ten still frames last longer than the tenth of a second that speed is measured over, so none
    // of the earlier movement is left in it.
    for (int i = 0; i < 10; ++i) {
        Step();
        scroll->OnPointerDrag(At(600));
    }
    scroll->OnPointerUp(At(600));
    EXPECT_EQ(scroll->velocity(), 0);
    Step(10);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 200);
}

TEST_F(Scroll, NormalizedPositionAndSwappingTheContent) {
    scroll->SetVerticalNormalizedPosition(0.25f);
    // Three quarters of the 2000 units lie above this position: (1 - 0.25) × 2000 = 1500.
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 1500);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);

    UiRect* shortList = TopAnchoredContent("Short", 400);
    scroll->SetContent(shortList);
    Step();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "content that fits reads as at the top";
    // At 400 units the list is shorter than the viewport and has no range to scroll, so any pull
    // counts as past the end.
    Fling(500, 60, 4);
    Step(120);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0) << "content that fits springs back to the top";
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 1500) << "the old content stays where it was left";
}
