/*
 * Injects touches, text and keys, steps frames and checks which objects hear about them and in
 * what order. A press picks its target, UI before world, and that target then owns the touch until
 * release, wherever the pointer goes. Probes log each event as object, event and touch number;
 * Take hands over the lines gathered since the last call, so each check covers just the steps in
 * between. The later tests put real widgets on the same path: button, scroll view and text field.
 */
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/input/InputTestSupport.h"
#include "tests/engine/scene/FrameWaiter.h"

using namespace pb;
using namespace inputtest;

namespace {

class Router : public InputFixture {};

constexpr TouchPhase kBegan = TouchPhase::Began, kMoved = TouchPhase::Moved, kEnded = TouchPhase::Ended;

} // namespace

TEST_F(Router, APressCapturesDragsAndTheReleaseEvenAfterThePointerLeaves) {
    Probe* a = WorldBox("A", {0, 0, 200, 200});
    WorldBox("B", {800, 800, 200, 200});
    // Injecting does not call the probes by itself; the events are told during the Step that
    // follows.
    input->InjectTouch(0, kBegan, {100, 100});
    Step();
    EXPECT_EQ(Take(), (Lines{"A.Down#0"}));
    EXPECT_EQ(a->events[0].worldPoint, glm::vec3(100, 100, 5)) << "where the press ray hit";
    input->InjectTouch(0, kMoved, {900, 900}); // over B now
    Step();
    Step(); // held still: drags keep coming
    EXPECT_EQ(Take(), (Lines{"A.Drag#0", "A.Drag#0"}));
    // Each drag's delta is measured from the previous frame: 900 - 100 = 800 in the first, then 0
    // while held still. The press position stays at {100, 100} throughout.
    EXPECT_EQ(a->events[1].delta, glm::vec2(800, 800));
    EXPECT_EQ(a->events[2].delta, glm::vec2(0, 0));
    EXPECT_EQ(a->events[2].pressPosition, glm::vec2(100, 100));
    EXPECT_EQ(input->capturedObject(0), &a->gameObject());
    input->InjectTouch(0, kEnded, {900, 900});
    Step();
    EXPECT_EQ(Take(), (Lines{"A.Up#0"})) << "released over B: no click, and B hears nothing";
    EXPECT_EQ(input->capturedObject(0), nullptr);
}

TEST_F(Router, AClickNeedsTheReleaseBackOverThePressedObject) {
    WorldBox("A", {0, 0, 200, 200});
    input->InjectTouch(0, kBegan, {100, 100});
    input->InjectTouch(0, kMoved, {500, 500});
    Step(2);
    // The pointer has been outside A in between, but what counts for the click is where it is
    // released: {150, 150} is inside the box again. The move that shares a step with the release
    // adds no second drag.
    input->InjectTouch(0, kMoved, {150, 150});
    input->InjectTouch(0, kEnded, {150, 150});
    Step(2);
    EXPECT_EQ(Take(), (Lines{"A.Down#0", "A.Drag#0", "A.Up#0", "A.Click#0"}));
    Tap({500, 500});
    EXPECT_TRUE(Take().empty()) << "a press on nothing goes nowhere";
}

TEST_F(Router, TwoTouchesPressTwoObjectsAtOnce) {
    Probe* a = WorldBox("A", {0, 0, 200, 200});
    Probe* b = WorldBox("B", {800, 800, 200, 200});
    input->InjectTouch(0, kBegan, {100, 100});
    input->InjectTouch(1, kBegan, {900, 900});
    Step();
    input->InjectTouch(1, kMoved, {100, 100}); // touch 1 crosses over A: still B's
    input->InjectTouch(0, kEnded, {100, 100});
    Step();
    input->InjectTouch(1, kEnded, {900, 900});
    Step();
    // Touch 1's move was injected before touch 0's release, yet touch 0 is told first: within a
    // frame the order goes by touch number, not by injection. B still gets its click because touch
    // 1 returned to {900, 900} before letting go.
    EXPECT_EQ(Take(), (Lines{"A.Down#0", "B.Down#1", "A.Up#0", "A.Click#0", "B.Drag#1", "B.Up#1", "B.Click#1"}));
    EXPECT_EQ(a->events.size(), 3u);
    EXPECT_EQ(b->events.size(), 4u);
}

TEST_F(Router, HooksThatDestroyOrSwitchOffAreRespectedAtOnce) {
    Probe* first = WorldBox("A", {0, 0, 200, 200});
    // A second probe on the same object, which would log its own A.Down#0 if it were still enabled
    // when its turn came.
    Probe* second = Probe_(&first->gameObject());
    first->onDown = [&](Probe& self) { second->SetEnabled(false); (void)self; };
    input->InjectTouch(0, kBegan, {100, 100});
    Step();
    EXPECT_EQ(Take(), (Lines{"A.Down#0"})) << "the second probe was switched off before its turn";

    Probe* doomed = WorldBox("D", {500, 500, 100, 100});
    Probe_(&doomed->gameObject());
    // Destroys the object from inside its own hook. Its second probe must then miss the press, and
    // the move and release of touch 1 must find no one.
    doomed->onDown = [](Probe& self) { self.world().Destroy(&self.gameObject()); };
    input->InjectTouch(1, kBegan, {550, 550});
    Step();
    input->InjectTouch(1, kMoved, {560, 550});
    input->InjectTouch(1, kEnded, {560, 550});
    Step(3);
    // Touch 0 is still held on A, which adds one drag in each of the four steps. D contributes its
    // single Down.
    EXPECT_EQ(Take(), (Lines{"A.Drag#0", "D.Down#1", "A.Drag#0", "A.Drag#0", "A.Drag#0"}));
}

TEST_F(Router, TheUiComesBeforeTheWorldUnderIt) {
    WorldBox("World", {0, 0, 1080, 1920});
    GameObject* panel = UiBox("Panel", {540, 960}, {400, 400});
    Probe_(panel);
    Tap({540, 960});
    EXPECT_EQ(Take(), (Lines{"Panel.Down#0", "Panel.Up#0", "Panel.Click#0"}));
    // Read after the tap has ended: the answer describes where the latest press began and outlasts
    // the release.
    EXPECT_TRUE(input->pressStartedOnUi());
    Tap({100, 100});
    EXPECT_EQ(Take(), (Lines{"World.Down#0", "World.Up#0", "World.Click#0"}));
    EXPECT_FALSE(input->pressStartedOnUi());
    // The panel stays visible and keeps its probe, but its image no longer stops the ray, so the
    // same tap reaches the world box behind it.
    panel->GetComponent<UiImage>()->raycastTarget = false;
    Tap({540, 960});
    EXPECT_EQ(Take(), (Lines{"World.Down#0", "World.Up#0", "World.Click#0"}));
}

TEST_F(Router, AButtonTapClicksItThroughItsLabel) {
    GameObject* b = UiBox("Play", {540, 960}, {400, 150});
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    GameObject* label = UiBox("Label", {200, 75}, {300, 100}, b);
    // {200, 75} is half the button's size, which puts the label over the middle, right where the
    // tap lands. Even fully transparent it must not keep the click from its parent button.
    label->GetComponent<UiImage>()->color.a = 0;
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    // Pressed, slid off and released outside: no click.
    input->InjectTouch(0, kBegan, {540, 960});
    Step();
    EXPECT_TRUE(button->pressed());
    // The button reaches 75 above its centre, to 1035, so 1400 is well outside. Its pressed state
    // drops as soon as the pointer leaves, before the release.
    input->InjectTouch(0, kMoved, {540, 1400});
    Step();
    EXPECT_FALSE(button->pressed());
    input->InjectTouch(0, kEnded, {540, 1400});
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Router, DraggingAButtonInAScrollViewScrollsInsteadOfClicking) {
    GameObject* view = UiBox("View", {540, 960}, {600, 1000});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = world.CreateObject("Content", view);
    auto* cr = content->AddComponent<UiRect>();
    cr->anchorMin = {0, 1};
    cr->anchorMax = {1, 1};
    cr->pivot = {0.5f, 1};
    // The anchors stretch the content across the view's top edge, so a width delta of 0 means the
    // full 600. At 3000 tall in a view of 1000, it leaves ample room for the scroll of 60 below.
    cr->sizeDelta = {0, 3000};
    scroll->content = Handle<UiRect>(cr);
    GameObject* cell = UiBox("Cell", {300, -100}, {500, 150}, content);
    auto* cellRect = cell->GetComponent<UiRect>();
    // Anchored to the content's top left corner, so the cell's {300, -100} counts right and down
    // from there.
    cellRect->anchorMin = cellRect->anchorMax = glm::vec2(0, 1);
    auto* button = cell->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    Step();
    // The cell's centre: content top (1460) - 100, x 240 + 300.
    const glm::vec2 at(540, 1360);
    input->InjectTouch(0, kBegan, at);
    Step();
    EXPECT_TRUE(button->pressed());
    input->InjectTouch(0, kMoved, at + glm::vec2(0, 10)); // within the threshold: still a press
    Step();
    EXPECT_TRUE(button->pressed());
    EXPECT_FALSE(scroll->dragging());
    // Far enough to pass the threshold: the scroll view takes the touch over from the button,
    // which loses its pressed state without a click.
    input->InjectTouch(0, kMoved, at + glm::vec2(0, 100));
    Step();
    EXPECT_FALSE(button->pressed()) << "the scroll view took the gesture";
    EXPECT_TRUE(scroll->dragging());
    // The finger is now 160 from the press, but the offset is 160 - 100 = 60: the stretch before
    // the take-over is not made up, so the content does not jump.
    input->InjectTouch(0, kMoved, at + glm::vec2(0, 160));
    Step();
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 60) << "from the take-over on, the content follows the finger";
    input->InjectTouch(0, kEnded, at + glm::vec2(0, 160));
    Step();
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(clicks, 0);
}

TEST_F(Router, TypedTextGoesToTheFocusedFieldAndBackOrAPressElsewhereEndsTheEdit) {
    GameObject* g = UiBox("Name", {540, 960}, {600, 120});
    auto* field = g->AddComponent<InputField>();
    std::vector<std::string> ends;
    field->onEndEdit.Subscribe([&](const std::string& v) { ends.push_back(v); });
    int backs = 0;
    input->OnBack.Subscribe([&] { ++backs; });

    // No field has the focus yet, so this text is dropped rather than saved for the field that the
    // next tap opens.
    input->InjectText("not focused");
    Tap({540, 960});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text, "");
    input->InjectText("Bo");
    input->InjectText("b");
    // Text and keys must be applied in the order they were injected: "Bob" loses its b, then gains
    // the x. Handling the backspace after all the text would give "Bob" instead of "Box".
    input->InjectKey(KeyCode::Backspace);
    input->InjectText("x");
    Step();
    EXPECT_EQ(field->text, "Box");
    input->InjectBack();
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(backs, 0) << "the back key ended the edit instead";
    EXPECT_EQ(ends, (std::vector<std::string>{"Box"}));

    Tap({540, 960});
    input->InjectKey(KeyCode::Enter);
    Step();
    EXPECT_FALSE(field->isFocused());
    Tap({540, 960});
    Tap({100, 100});
    EXPECT_FALSE(field->isFocused()) << "a press elsewhere ends the edit";
    // One end each for the back key, Enter and the press elsewhere.
    EXPECT_EQ(ends.size(), 3u);
    // With no edit left to end, the same key now reaches the back subscribers.
    input->InjectBack();
    Step();
    EXPECT_EQ(backs, 1);
}

// A press on a world object and a click on a UI button: waits started in either resume in the
// frame after the touch, not in the touch's own frame.
TEST_F(Router, AWaitStartedByATouchResumesInTheNextFrame) {
    Probe* box = WorldBox("Box", {0, 0, 200, 200});
    auto* pressWaiter = box->gameObject().AddComponent<pb::test::FrameWaiter>();
    // The waits start inside the press hook itself, while the touch is still being handled; the
    // button's waits below start from its click, on release.
    box->onDown = [&](Probe&) { pressWaiter->StartBoth(); };
    GameObject* b = UiBox("Button", {540, 960}, {300, 150});
    auto* clickWaiter = b->AddComponent<pb::test::FrameWaiter>();
    b->AddComponent<Button>()->onClick.Subscribe([&] { clickWaiter->StartBoth(); });
    Tap({100, 100});
    Tap({540, 960});
    // Gives the waits started by the last click a following frame to resume in.
    Step();
    pb::test::ExpectEachResumedTheNextFrame(*pressWaiter);
    pb::test::ExpectEachResumedTheNextFrame(*clickWaiter);
}
