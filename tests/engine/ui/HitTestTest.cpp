/*
 * Checks which UI element lies under a canvas point, and which object above it then takes the
 * press or the drag. The tests build small trees of images, labels and scroll views, ask the UI
 * system what is hit, and often change one property and ask again. At lays out before it asks, so
 * new elements and changed sizes count. PressTarget and DragHandlerAbove then work upwards from an
 * element through its parents.
 */
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

class HitTest : public UiFixture {
protected:
    /// An image element of `size` centred at `centre` (canvas units, on a canvas the size of the screen).
    GameObject* Img(GameObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
        // Both anchors sit at the parent's bottom-left corner, so the position is measured from
        // there: centre (500, 500) with size 400 spans 300 to 700 both ways.
        UiRect* r = Element(parent, name, size, centre, {0, 0}, {0, 0});
        r->gameObject().AddComponent<UiImage>();
        return &r->gameObject();
    }
    GameObject* At(glm::vec2 p) {
        ui->Layout();
        return ui->HitTest(p).element;
    }
};

} // namespace

TEST_F(HitTest, LaterSiblingsAndChildrenAreOnTop) {
    GameObject* back = Img(canvas, "Back", {500, 500}, {400, 400});
    GameObject* front = Img(canvas, "Front", {600, 500}, {400, 400});
    GameObject* child = Img(back, "Child", {100, 100}, {100, 100}); // in Back's space: around (400, 400)
    // Back spans x 300 to 700 and Front 400 to 800, so this point lies in Back alone and x 650
    // lies in both.
    EXPECT_EQ(At({350, 500}), back);
    EXPECT_EQ(At({650, 500}), front) << "overlap goes to the later sibling";
    // Child spans 350 to 450 both ways, so all three elements contain this point. Back's whole
    // subtree ranks below Front; once Front is off, the child beats its own parent.
    EXPECT_EQ(At({420, 420}), front) << "a later sibling covers an earlier sibling's children";
    front->SetActive(false);
    EXPECT_EQ(At({420, 420}), child);
    EXPECT_EQ(At({100, 100}), nullptr);
}

TEST_F(HitTest, InactiveDisabledAndNonTargetElementsAreSeenThrough) {
    GameObject* base = Img(canvas, "Base", {540, 960}, {600, 600});
    GameObject* cover = Img(canvas, "Cover", {540, 960}, {600, 600});
    cover->GetComponent<UiImage>()->raycastTarget = false;
    EXPECT_EQ(At({540, 960}), base);
    cover->GetComponent<UiImage>()->raycastTarget = true;
    cover->GetComponent<UiImage>()->SetEnabled(false);
    EXPECT_EQ(At({540, 960}), base);
    cover->GetComponent<UiImage>()->SetEnabled(true);
    EXPECT_EQ(At({540, 960}), cover);
    ui->Layout();
    cover->SetActive(false); // after the layout: the hit test still sees it switched off
    // HitTest is called directly because At would lay out again and hide whether the active state
    // is read at hit time.
    EXPECT_EQ(ui->HitTest({540, 960}).element, base);
    canvas->SetActive(false);
    EXPECT_EQ(At({540, 960}), nullptr);
}

TEST_F(HitTest, AFullyTransparentImageStillBlocks) {
    Img(canvas, "Base", {540, 960}, {600, 600});
    GameObject* glass = Img(canvas, "Glass", {540, 960}, {600, 600});
    // Alpha 0 leaves raycastTarget alone, so the hit must follow the flag and not the colour.
    glass->GetComponent<UiImage>()->color = glm::vec4(1, 1, 1, 0);
    EXPECT_EQ(At({540, 960}), glass);
}

TEST_F(HitTest, HigherSortOrderCanvasWinsWhateverTheCreationOrder) {
    GameObject* popupCanvas = MakeCanvas("Popup", 10);
    GameObject* low = MakeCanvas("Low", -5);
    GameObject* onPopup = Img(popupCanvas, "Dialog", {540, 960}, {200, 200});
    Img(low, "Low", {540, 960}, {200, 200});
    Img(canvas, "Main", {540, 960}, {200, 200});
    EXPECT_EQ(At({540, 960}), onPopup);
    EXPECT_EQ(ui->HitTest({540, 960}).canvas, popupCanvas->GetComponent<Canvas>());
    // At -10 Popup drops below Low at -5, which leaves the fixture's own canvas on top although it
    // was made first.
    popupCanvas->GetComponent<Canvas>()->sortOrder = -10;
    EXPECT_EQ(At({540, 960})->name(), "Main");
}

TEST_F(HitTest, EqualSortOrdersPutTheCanvasEnabledLaterOnTop) {
    GameObject* second = MakeCanvas("Second", 0);
    Img(canvas, "A", {540, 960}, {200, 200});
    Img(second, "B", {540, 960}, {200, 200});
    EXPECT_EQ(At({540, 960})->name(), "B");
    // Switching the canvas off and on enables it again after Second, which reverses the tie.
    canvas->SetActive(false);
    canvas->SetActive(true);
    EXPECT_EQ(At({540, 960})->name(), "A");
}

TEST_F(HitTest, ScrollContentOutsideTheViewportCannotBeHit) {
    UiRect* view = Element(canvas, "View", {400, 400}, {540, 960}, {0, 0}, {0, 0});
    view->gameObject().AddComponent<ScrollRect>();
    // Content spills 250 units below the viewport's bottom (y 760) and ends 50 below its top.
    GameObject* item = Img(&view->gameObject(), "Item", {200, 50}, {200, 600});
    EXPECT_EQ(At({540, 800}), item);
    // The item reaches down to y 510, so its own rect contains this point; the viewport's clip
    // alone rules it out.
    EXPECT_EQ(At({540, 700}), nullptr) << "below the viewport, over nothing else";
    EXPECT_EQ(At({540, 1140}), &view->gameObject()) << "the scroll view itself catches drags on empty space";
}

TEST_F(HitTest, PressGoesToTheNearestPointerHandlerAbove) {
    GameObject* button = Img(canvas, "Button", {540, 960}, {400, 150});
    button->AddComponent<Button>();
    UiRect* label = Element(button, "Label", {0, 0});
    label->Stretch();
    // The stretched label covers the button and is made a raycast target, so it takes the hit
    // itself and the press has to climb to its parent.
    label->gameObject().AddComponent<UiText>()->raycastTarget = true;
    GameObject* hit = At({540, 960});
    ASSERT_EQ(hit, &label->gameObject());
    EXPECT_EQ(ui->PressTarget(*hit), button);
    GameObject* plain = Img(canvas, "Plain", {100, 100}, {100, 100});
    EXPECT_EQ(ui->PressTarget(*plain), plain) << "with no handler above, the element itself";
}

TEST_F(HitTest, DragHandlerAboveIsTheEnclosingScrollView) {
    UiRect* view = Element(canvas, "View", {400, 400});
    view->gameObject().AddComponent<ScrollRect>();
    UiRect* content = Element(&view->gameObject(), "Content", {400, 1000});
    GameObject* cell = Img(&content->gameObject(), "Cell", {100, 100}, {100, 100});
    cell->AddComponent<Button>();
    // The search passes over Cell's own Button and the plain Content and stops at the ScrollRect.
    // It starts above the given element, so the view does not find itself.
    EXPECT_EQ(ui->DragHandlerAbove(*cell), &view->gameObject());
    EXPECT_EQ(ui->DragHandlerAbove(view->gameObject()), nullptr) << "a scroll view drags itself";
    GameObject* outside = Img(canvas, "Outside", {100, 100}, {100, 100});
    EXPECT_EQ(ui->DragHandlerAbove(*outside), nullptr);
}
