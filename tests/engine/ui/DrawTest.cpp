/*
 * Tests what the UI hands to its painter, and in which order. The tests build elements on a
 * canvas, draw them into a `RecordingPainter` and compare the recorded calls, sprites, clips,
 * texts and quads with the expected ones. The last test needs no canvas and checks the geometry
 * helpers for partial fills directly.
 */
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

class Draw : public UiFixture {
protected:
    // The sprite name also becomes the object's name. The image belongs to its object, so the
    // returned pointer is only good while that object lives.
    UiImage* Img(GameObject* parent, const std::string& sprite, glm::vec2 size, glm::vec2 pos = {0, 0}) {
        UiRect* r = Element(parent, sprite, size, pos);
        auto* img = r->gameObject().AddComponent<UiImage>();
        img->sprite = sprite;
        return img;
    }
    RecordingPainter painter;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(Draw, CanvasesBackToFrontThenParentsBeforeChildrenInSiblingOrder) {
    // Made first but with order 5, so its "dialog" must still be drawn last, over the main canvas.
    GameObject* popup = MakeCanvas("Popup", 5);
    Img(popup, "dialog", {300, 300});
    UiImage* panel = Img(canvas, "panel", {800, 800});
    Img(&panel->gameObject(), "icon", {100, 100});
    Img(canvas, "footer", {100, 100});
    UiImage* hidden = Img(canvas, "hidden", {100, 100});
    // Two ways to be left out of drawing: this object is inactive, while the next one only has its
    // image component disabled.
    hidden->gameObject().SetActive(false);
    UiImage* off = Img(canvas, "off", {100, 100});
    off->SetEnabled(false);
    ui->Draw(painter);
    EXPECT_EQ(painter.sprites, (Lines{"panel", "icon", "footer", "dialog"}));
}

TEST_F(Draw, ScrollContentIsClippedToTheViewportOnScreen) {
    // Half the canvas size of 1080 by 1920 each way, so everything reaches the painter at a scale
    // of 0.5.
    ui->SetScreenSize(glm::vec2(540, 960));
    UiRect* view = Element(canvas, "View", {600, 1000});
    view->gameObject().AddComponent<ScrollRect>();
    Img(&view->gameObject(), "row", {600, 100});
    Img(canvas, "after", {50, 50});
    ui->Draw(painter);
    EXPECT_EQ(painter.calls, (Lines{"noclip", "clip", "quad row", "noclip", "quad after"}));
    // The centred view of 600 by 1000 starts at (240, 460) on the canvas; halved, that gives these
    // numbers. Entry 0 belongs to the opening "noclip".
    ExpectRect(*painter.clips[1], 120, 230, 300, 500);
}

TEST_F(Draw, TextAndCornersScaleWithTheCanvas) {
    ui->SetScreenSize(glm::vec2(540, 960));
    UiRect* r = Element(canvas, "Label", {400, 100});
    auto* t = r->gameObject().AddComponent<UiText>();
    t->text = "Play";
    t->fontSize = 60;
    t->outlineWidth = 4;
    t->alignment = TextAnchor::LowerLeft;
    Img(canvas, "rounded", {200, 200})->cornerRadius = 40;
    ui->Draw(painter);
    ASSERT_EQ(painter.texts.size(), 1u);
    const UiTextRun& run = painter.texts[0].run;
    EXPECT_FLOAT_EQ(run.fontSize, 30);
    EXPECT_FLOAT_EQ(run.outlineWidth, 2);
    // Canvas (340, 910) + descent 12 = (340, 922) on the canvas, halved on the screen.
    EXPECT_FLOAT_EQ(run.origin.x, 170);
    EXPECT_FLOAT_EQ(run.origin.y, 461);
    EXPECT_FLOAT_EQ(painter.quads[0].cornerRadius, 20);
}

TEST_F(Draw, FillsAndAspectReachThePainter) {
    UiImage* timer = Img(canvas, "circle", {300, 200});
    timer->fillMethod = FillMethod::Radial360;
    timer->fillAmount = 0.25f;
    timer->fillClockwise = false;
    timer->preserveAspect = true;
    UiImage* empty = Img(canvas, "bar", {300, 50});
    empty->fillMethod = FillMethod::Horizontal;
    empty->fillAmount = 0;
    ui->Draw(painter);
    // Has to stop the test on a mismatch, since the first quad is read right after.
    ASSERT_EQ(painter.quads.size(), 1u) << "an empty fill draws nothing";
    const UiQuad& q = painter.quads[0];
    EXPECT_EQ(q.fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
    EXPECT_FALSE(q.fillClockwise);
    // The 300 by 200 element starts at (390, 860). Keeping a square shape narrows it to 200 by
    // 200, centred, so x moves to 440.
    ExpectRect(q.rect, 440, 860, 200, 200);
}

TEST_F(Draw, DebugLabelsShowForOneFrameOverEverything) {
    Img(canvas, "panel", {100, 100});
    // With a painter set, `Step` draws by itself and no call to `Draw` is needed.
    ui->SetPainter(&painter);
    ui->DebugLabel({10, 10, 500, 60}, "fps 60");
    Step();
    EXPECT_EQ(painter.calls.back(), "text fps 60");
    painter.calls.clear();
    // The label was not asked for again, so this frame draws only the panel.
    Step();
    EXPECT_EQ(painter.calls, (Lines{"noclip", "quad panel"}));
}

void ExpectPoints(const std::vector<glm::vec2>& got, const std::vector<glm::vec2>& want) {
    // Leaves the helper before the loop could index past the shorter list. It ends only this
    // function, not the calling test.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-6f) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-6f) << i;
    }
}

TEST(FillGeometry, RadialPolygonWalksTheRimFromTheTop) {
    EXPECT_TRUE(RadialFillPolygon(0, true).empty());
    // Points lie in a unit square with y upwards: first the centre, then the top middle, then each
    // corner passed, then the end of the sweep. A clockwise quarter passes (1, 1) and stops at (1,
    // 0.5).
    ExpectPoints(RadialFillPolygon(0.25f, true), {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}});
    ExpectPoints(RadialFillPolygon(0.25f, false), {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}});
    ExpectPoints(RadialFillPolygon(0.5f, true), {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}});
    // A full turn ends where it began, so the top middle appears twice.
    ExpectPoints(RadialFillPolygon(1, true), {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}});
    // A quarter of the width 100 is 25, measured from the right edge at 110, so the rect starts at
    // 85.
    ExpectRect(HorizontalFillRect({10, 20, 100, 30}, 0.25f, FillOrigin::Right), 85, 20, 25, 30);
}
