/*
 * Checks the arithmetic that turns anchors, pivot, size and position into rectangles, and canvas
 * units into screen pixels. The first tests call the pure functions UiRect::Place and
 * Canvas::ScaleFor with tables of numbers and need no world. The UiHierarchy tests build real
 * elements and run Layout, to see parent rects, transform scale and screen scale combine. Rects
 * are given by their bottom-left corner, with y pointing up.
 */
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

// The fields follow the parameter order of UiRect::Place, with the result last.
struct PlaceCase {
    const char* what;
    RectF parent;
    glm::vec2 anchorMin, anchorMax, sizeDelta, anchoredPosition, pivot;
    RectF expected;
};

// Size is the span between the anchors plus sizeDelta. The pivot point lies at the pivot's
// fraction between the anchors, moved by anchoredPosition, and the corner is that point minus
// pivot times size. For the parent off the origin, the anchors span x 200 to 400 and meet at y
// 500, so the size is 200×80, the pivot point is (300, 400) and the corner is (200, 360).
const PlaceCase kPlaceCases[] = {
    {"centred, fixed size", {0, 0, 1080, 1920}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0}, {.5f, .5f}, {440, 910, 200, 100}},
    {"top-left corner, pivot at its own top-left", {0, 0, 1080, 1920}, {0, 1}, {0, 1}, {100, 50}, {20, -30}, {0, 1},
     {20, 1840, 100, 50}},
    {"stretched with insets", {0, 0, 1080, 1920}, {0, 0}, {1, 1}, {-40, -60}, {0, 0}, {.5f, .5f}, {20, 30, 1040, 1860}},
    {"stretched, pivot bottom-left shifts both corners", {0, 0, 1080, 1920}, {0, 0}, {1, 1}, {-40, -60}, {10, 20},
     {0, 0}, {10, 20, 1040, 1860}},
    {"top bar stretched across", {0, 0, 1080, 1920}, {0, 1}, {1, 1}, {0, 200}, {0, 0}, {.5f, 1}, {0, 1720, 1080, 200}},
    {"bottom-right corner, pivot at its own bottom-right", {0, 0, 1080, 1920}, {1, 0}, {1, 0}, {300, 150}, {-10, 10},
     {1, 0}, {770, 10, 300, 150}},
    {"parent off the origin, partly stretched", {100, 200, 400, 600}, {.25f, .5f}, {.75f, .5f}, {0, 80}, {0, -100},
     {.5f, .5f}, {200, 360, 200, 80}},
    {"fractional anchors", {0, 0, 1000, 2000}, {.1f, .2f}, {.3f, .4f}, {0, 0}, {0, 0}, {.5f, .5f}, {100, 400, 200, 400}},
    {"pivot moves the element around the anchor point", {0, 0, 1080, 1920}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0},
     {.25f, .75f}, {490, 885, 200, 100}},
};

} // namespace

TEST(UiRectPlace, AnchorsPivotSizeAndPositionGiveTheRect) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.what);
        const RectF r = UiRect::Place(c.parent, c.anchorMin, c.anchorMax, c.sizeDelta, c.anchoredPosition, c.pivot);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(UiRectPlace, OffsetsRoundTripThroughSizeAndPosition) {
    UiRect r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // An uneven pivot shows whether it is weighed in correctly both ways. The offsets give a
    // sizeDelta of (-50, -70), so the position becomes 15 - 0.3 × 50 = 0 across and 25 - 0.8 × 70
    // = -31 up.
    r.pivot = {0.3f, 0.8f};
    r.SetOffsets({15, 25}, {-35, -45});
    EXPECT_FLOAT_EQ(r.offsetMin().x, 15);
    EXPECT_FLOAT_EQ(r.offsetMin().y, 25);
    EXPECT_FLOAT_EQ(r.offsetMax().x, -35);
    EXPECT_FLOAT_EQ(r.offsetMax().y, -45);
    ExpectRect(r.PlaceIn({0, 0, 1080, 1920}), 15, 25, 1030, 1850);
}

TEST(CanvasScale, PortraitScreensOfTheReferenceShapeShowExactlyTheReferenceCanvas) {
    for (glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(540, 960), glm::vec2(1440, 2560), glm::vec2(720, 1280)}) {
        // Width and height ratios are equal for these screens, so the blend between them makes no
        // difference: 540×960 gives 0.5 on both sides.
        const float s = Canvas::ScaleFor(screen, {1080, 1920}, CanvasScaleMode::MatchWidthOrHeight, 0.5f);
        EXPECT_FLOAT_EQ(screen.x / s, 1080) << screen.x;
        EXPECT_FLOAT_EQ(screen.y / s, 1920) << screen.x;
    }
}

TEST(CanvasScale, OtherShapesTradeWidthForHeightKeepingTheReferenceArea) {
    // The half-way log blend keeps canvas width × height at the reference's: a wider screen
    // gets a wider, shorter canvas and a taller phone a narrower, taller one.
    struct Case {
        glm::vec2 screen;
        bool wider;
    } cases[] = {{{1536, 2048}, true}, {{1080, 2400}, false}, {{1200, 1600}, true}, {{720, 1600}, false}};
    for (const Case& c : cases) {
        // For 1536×2048 the ratios are 1.422 and 1.067. Their geometric mean is about 1.232, which
        // gives a canvas of about 1247×1663.
        const float s = Canvas::ScaleFor(c.screen, {1080, 1920}, CanvasScaleMode::MatchWidthOrHeight, 0.5f);
        const glm::vec2 size = c.screen / s;
        // The tolerance is relative, about 21 square units in two million, to allow for float
        // rounding.
        EXPECT_NEAR(size.x * size.y, 1080.0f * 1920.0f, 1080.0f * 1920.0f * 1e-5f) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(size.x > 1080, c.wider);
        EXPECT_EQ(size.y < 1920, c.wider);
        EXPECT_FLOAT_EQ(size.x / size.y, c.screen.x / c.screen.y);
    }
}

TEST(CanvasScale, ExpandKeepsTheWholeReferenceVisibleAndMatchEndsFollowOneSide) {
    // Expand takes the smaller ratio, so neither side falls short of the reference. Here that is
    // 2048 / 1920, which leaves the canvas 1440 wide.
    const float e = Canvas::ScaleFor({1536, 2048}, {1080, 1920}, CanvasScaleMode::Expand, 0.5f);
    EXPECT_FLOAT_EQ(2048 / e, 1920);
    EXPECT_GT(1536 / e, 1080);
    const float e2 = Canvas::ScaleFor({1080, 2400}, {1080, 1920}, CanvasScaleMode::Expand, 0.5f);
    EXPECT_FLOAT_EQ(1080 / e2, 1080);
    EXPECT_GT(2400 / e2, 1920);
    // Match 0 follows the width and match 1 the height. ConstantPixelSize ignores the reference,
    // so even an odd screen gives 1.
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1536, 2048}, {1080, 1920}, CanvasScaleMode::MatchWidthOrHeight, 0), 1536 / 1080.0f);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1536, 2048}, {1080, 1920}, CanvasScaleMode::MatchWidthOrHeight, 1), 2048 / 1920.0f);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({777, 333}, {1080, 1920}, CanvasScaleMode::ConstantPixelSize, 0.5f), 1);
}

class UiHierarchy : public UiFixture {};

TEST_F(UiHierarchy, ChildRectFollowsItsParentRectAndTheScreenScale) {
    ui->SetScreenSize(glm::vec2(540, 960));
    UiRect* panel = Element(canvas, "Panel", {0, 0});
    panel->Stretch(40);
    UiRect* badge = Element(&panel->gameObject(), "Badge", {200, 100}, {-10, -10}, {1, 1}, {1, 1});
    // With anchor and pivot both at the top right, the badge's own corner lands 10 inside the
    // panel's corner (1040, 1880), at (1030, 1870). The rect therefore starts at (830, 1770), and
    // half scale gives (415, 885) on screen.
    badge->pivot = {1, 1};
    ui->Layout();
    ExpectRect(panel->rect(), 40, 40, 1000, 1840);
    ExpectRect(badge->rect(), 830, 1770, 200, 100);
    ExpectRect(badge->screenRect(), 415, 885, 100, 50);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
}

TEST_F(UiHierarchy, TransformScaleShrinksTheSubtreeAroundThePivotFeedbackOnlyWhereItIsDrawn) {
    UiRect* panel = Element(canvas, "Panel", {0, 0});
    panel->Stretch(40);
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    UiRect* badge = Element(&panel->gameObject(), "Badge", {200, 100}, {-10, -10}, {1, 1}, {1, 1});
    badge->pivot = {1, 1};
    badge->feedbackScale = {0.5f, 0.5f};
    ui->Layout();
    // Layout space is unscaled; the panel's scale about its centre (540, 960) moves the badge.
    ExpectRect(badge->rect(), 830, 1770, 200, 100);
    // Halving the distance to the centre gives 540 + 290 / 2 = 685 and 960 + 810 / 2 = 1365. The
    // hit rect leaves the feedback scale out, so the touch area keeps its size while the drawn
    // badge shrinks.
    ExpectRect(badge->hitScreenRect(), 685, 1365, 100, 50);
    // The feedback scale shrinks the drawn badge about its own top-right corner only.
    ExpectRect(badge->screenRect(), 735, 1390, 50, 25);
    // The conversion undoes the panel's scale but not the feedback scale: 540 + 195 × 2 = 930 and
    // 960 + 455 × 2 = 1870.
    const glm::vec2 p = badge->ScreenToLayout({735, 1415});
    EXPECT_FLOAT_EQ(p.x, 930);
    EXPECT_FLOAT_EQ(p.y, 1870);
}

TEST_F(UiHierarchy, ObjectsWithoutARectPassTheirParentsRectThrough) {
    UiRect* panel = Element(canvas, "Panel", {300, 300});
    GameObject* group = world.CreateObject("Group", &panel->gameObject());
    // Anchors from 0 to 1 with no size of its own make the leaf fill whatever rect it is given, so
    // a match shows that Group handed on the panel's.
    UiRect* leaf = Element(group, "Leaf", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    ui->Layout();
    EXPECT_EQ(leaf->rect(), panel->rect());
}

TEST_F(UiHierarchy, ScreenResizeRescalesOnTheNextLayout) {
    UiRect* r = Element(canvas, "Box", {100, 100});
    ui->Layout();
    ExpectRect(r->screenRect(), 490, 910, 100, 100);
    // The new screen doubles the scale from 1 to 2, so the same 100 unit box takes 200 pixels.
    ui->SetScreenSize(glm::vec2(2160, 3840));
    ui->Layout();
    ExpectRect(r->screenRect(), 980, 1820, 200, 200);
}
