// One layout serves the frame and is kept while nothing it depends on changes.
#include "tests/engine/ui/UiTestSupport.h"

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiImage.h"

#include <functional>

using namespace pb;
using namespace uitest;

namespace {

// The using declarations make the fixture's members public because the lambdas in kChanges are not
// members of this class and reach everything through a LayoutCache reference.
class LayoutCache : public UiFixture {
  public:
    // The table of changes below works on these.
    using UiFixture::canvas;
    using UiFixture::Element;
    using UiFixture::ui;
    using UiFixture::world;

    // The three cells ask for 10×10, but the grid gives them 100×100, and they fit in one row of
    // the 400 wide panel. The button sits 500 below the centre, clear of the panel, so hit tests
    // on it meet nothing else. The frames stepped at the end use up the layout caused by this
    // setup, so that tests start from a settled state.
    LayoutCache() {
        panel = Element(canvas, "panel", {400, 300});
        grid = panel->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 100};
        for (int i = 0; i < 3; ++i) cells.push_back(Element(&panel->gameObject(), "cell", {10, 10}));
        button = Element(canvas, "button", {200, 80}, {0, -500});
        button->gameObject().AddComponent<UiImage>();
        Step(2);
    }
    /// Layout passes run by the next frame.
    uint64_t PassesInAFrame() {
        // The counter keeps running from construction on, so the difference is what tells how much
        // one frame did.
        const uint64_t before = ui->layoutPasses();
        Step();
        return ui->layoutPasses() - before;
    }

    UiRect* panel = nullptr;
    GridLayoutGroup* grid = nullptr;
    std::vector<UiRect*> cells;
    UiRect* button = nullptr;
};

TEST_F(LayoutCache, NothingChangedMeansNoLayoutAndTheRectsStay) {
    const RectF was = button->rect();
    EXPECT_EQ(PassesInAFrame(), 0u);
    EXPECT_EQ(PassesInAFrame(), 0u);
    EXPECT_EQ(button->rect().y, was.y);
    EXPECT_EQ(button->rect().width, was.width);
    // No Layout call comes before this, unlike in tests that have just moved something, so a hit
    // proves that the stored rects are still usable.
    ASSERT_TRUE(ui->HitTest(button->screenRect().center())) << "hit tests read the kept layout";
    EXPECT_EQ(ui->HitTest(button->screenRect().center()).element, &button->gameObject());
    EXPECT_EQ(PassesInAFrame(), 0u) << "and lay out nothing themselves";
}

// One row of the table: make alters the screen and seen checks the result. Rows build on each
// other. Once the first cell is off, the second moves to the panel's left edge, and with spacing
// 20 the next one starts 100 + 20 = 120 further on. The first cell is destroyed in a later row, so
// rows after that must not touch cells[0].
struct Change {
    const char* what;
    std::function<void(LayoutCache&)> make;
    /// What the new layout shows, checked after the frame.
    std::function<bool(LayoutCache&)> seen;
};

// Each change reaches the screen within the frame, with exactly one pass. The cases run one
// after another on the same screen, so each check allows for the changes before it.
const Change kChanges[] = {
    {"a size field", [](LayoutCache& t) { t.button->sizeDelta.x = 300; },
     [](LayoutCache& t) { return t.button->rect().width == 300; }},
    {"a position field", [](LayoutCache& t) { t.button->anchoredPosition.y = -400; },
     [](LayoutCache& t) { return t.button->rect().center().y == 960 - 400; }},
    {"an anchor", [](LayoutCache& t) { t.button->anchorMin.x = t.button->anchorMax.x = 0; },
     [](LayoutCache& t) { return t.button->rect().center().x == 0; }},
    {"the transform's scale", [](LayoutCache& t) { t.panel->transform().SetLocalScale({2, 2, 1}); },
     [](LayoutCache& t) { return t.cells[0]->layoutToCanvasScale().x == 2; }},
    {"a child switched off", [](LayoutCache& t) { t.cells[0]->gameObject().SetActive(false); },
     [](LayoutCache& t) { return t.cells[1]->rect().x == t.panel->rect().x; }},
    {"a child added", [](LayoutCache& t) { t.cells.push_back(t.Element(&t.panel->gameObject(), "new", {1, 1})); },
     [](LayoutCache& t) { return t.cells.back()->rect().width == 100; }},
    {"a grid setting", [](LayoutCache& t) { t.grid->spacing.x = 20; },
     [](LayoutCache& t) { return t.cells[2]->rect().x - t.cells[1]->rect().x == 120; }},
    {"an element destroyed", [](LayoutCache& t) { t.world.Destroy(&t.cells[0]->gameObject()); },
     [](LayoutCache& t) { return t.cells[1]->rect().x == t.panel->rect().x; }},
    {"the screen size", [](LayoutCache& t) { t.ui->SetScreenSize(glm::vec2(540, 960)); },
     [](LayoutCache& t) { return t.canvas->GetComponent<Canvas>()->scaleFactor() == 0.5f; }},
    {"a canvas setting", [](LayoutCache& t) { t.canvas->GetComponent<Canvas>()->referenceResolution = {540, 960}; },
     [](LayoutCache& t) { return t.canvas->GetComponent<Canvas>()->scaleFactor() == 1.0f; }},
};

// The first frame must run one pass, however many rects the change moves, and the second must run
// none, which shows that the pass left nothing marked as changed. Rows share one fixture, so
// reordering them can break their checks.
TEST_F(LayoutCache, AnyChangeIsLaidOutOnceThatFrameAndThenKept) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        c.make(*this);
        EXPECT_EQ(PassesInAFrame(), 1u);
        EXPECT_TRUE(c.seen(*this));
        EXPECT_EQ(PassesInAFrame(), 0u);
    }
}

TEST_F(LayoutCache, AskingForALayoutAlwaysLaysOut) {
    const uint64_t before = ui->layoutPasses();
    // Layout runs a pass even though nothing has changed. EnsureLayout runs one just when
    // something has, and returns whether it did.
    ui->Layout();
    EXPECT_EQ(ui->layoutPasses(), before + 1);
    EXPECT_FALSE(ui->EnsureLayout());
    // The field is written directly, with no setter or notice to the UI system, and the change
    // must still be found.
    button->sizeDelta.y = 10;
    EXPECT_TRUE(ui->EnsureLayout());
    EXPECT_EQ(button->rect().height, 10);
}

} // namespace
