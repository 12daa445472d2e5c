/*
 * Tests how `GridLayoutGroup` places and sizes its children. A table of cases sets the group's
 * fields, runs a layout and compares each child's rect with hand-worked positions; two further
 * tests cover children that are left out and a group that grows with its rows. The tests call
 * `ui->Layout()` directly, so no frame has to run.
 */
#include "engine/ui/GridLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

using G = GridLayoutGroup;

struct GridCase {
    const char* what;
    glm::vec2 cell, spacing;
    UiPadding padding;
    G::Corner corner;
    G::Axis axis;
    TextAnchor alignment;
    G::Constraint constraint;
    int count;
    int children;
    std::vector<glm::vec2> expectedMins; ///< children's rect minimums, group rect at (0, 0) of 1000×800
};

// In the first case padding leaves 980 of the 1000 width. Four cells with gaps need 830 and five
// would need 1040, so the fifth child starts a new row. The top row lies at 800 - 30 - 100 = 670
// and the next at 670 - 100 - 20 = 550. In the last case five cells would fit, but the two in use
// are 400 wide and start at (1000 - 400) / 2 = 300.
const GridCase kGridCases[] = {
    {"flexible columns fill rows from the upper left with padding and spacing",
     {200, 100}, {10, 20}, {10, 10, 30, 0}, G::Corner::UpperLeft, G::Axis::Horizontal, TextAnchor::UpperLeft,
     G::Constraint::Flexible, 0, 5,
     {{10, 670}, {220, 670}, {430, 670}, {640, 670}, {10, 550}}},
    {"two fixed columns from the upper right, block centred",
     {100, 100}, {0, 0}, {}, G::Corner::UpperRight, G::Axis::Horizontal, TextAnchor::UpperCenter,
     G::Constraint::FixedColumnCount, 2, 3,
     {{500, 700}, {400, 700}, {500, 600}}},
    {"two fixed rows filled column by column from the lower left",
     {100, 50}, {0, 0}, {}, G::Corner::LowerLeft, G::Axis::Vertical, TextAnchor::UpperLeft,
     G::Constraint::FixedRowCount, 2, 3,
     {{0, 700}, {0, 750}, {100, 700}}},
    {"a part-filled row centres by the cells in use",
     {200, 100}, {0, 0}, {}, G::Corner::UpperLeft, G::Axis::Horizontal, TextAnchor::MiddleCenter,
     G::Constraint::Flexible, 0, 2,
     {{300, 350}, {500, 350}}},
};

class GridLayout : public UiFixture {
protected:
    // Anchors and pivot put the group's lower left corner on the canvas origin, so the children's
    // rects can be compared with group coordinates directly. Children are appended to `kids`,
    // which should start out empty.
    G* MakeGroup(std::vector<UiRect*>& kids, int count) {
        UiRect* group = Element(canvas, "Grid", {1000, 800}, {0, 0}, {0, 0}, {0, 0});
        group->pivot = {0, 0};
        // The cells start at 1 by 1, so a correct size afterwards can only come from the layout.
        for (int i = 0; i < count; ++i) kids.push_back(Element(&group->gameObject(), "Cell", {1, 1}));
        return group->gameObject().AddComponent<G>();
    }
};

} // namespace

TEST_F(GridLayout, CellsArePlacedByCornerAxisConstraintAndAlignment) {
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.what);
        std::vector<UiRect*> kids;
        G* g = MakeGroup(kids, c.children);
        g->cellSize = c.cell;
        g->spacing = c.spacing;
        g->padding = c.padding;
        g->startCorner = c.corner;
        g->startAxis = c.axis;
        g->childAlignment = c.alignment;
        g->constraint = c.constraint;
        g->constraintCount = c.count;
        ui->Layout();
        for (size_t i = 0; i < kids.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectRect(kids[i]->rect(), c.expectedMins[i].x, c.expectedMins[i].y, c.cell.x, c.cell.y);
        }
        world.Destroy(&g->gameObject());
    }
}

TEST_F(GridLayout, InactiveAndIgnoredChildrenLeaveNoGapAndPivotsAreKept) {
    std::vector<UiRect*> kids;
    G* g = MakeGroup(kids, 4);
    g->cellSize = {100, 100};
    kids[0]->gameObject().SetActive(false);
    kids[1]->ignoreLayout = true;
    // The rect must fill its cell whatever the pivot. Placing this child as if it had a centred
    // pivot would shift it by 50 each way.
    kids[2]->pivot = {0, 0};
    ui->Layout();
    // Children 0 and 1 are left out, so 2 and 3 take the first two cells.
    ExpectRect(kids[2]->rect(), 0, 700, 100, 100);
    ExpectRect(kids[3]->rect(), 100, 700, 100, 100);
    // Once active again, child 0 takes back the first cell and pushes the others along, so the
    // layout has to be worked out afresh on each call.
    kids[0]->gameObject().SetActive(true);
    ui->Layout();
    ExpectRect(kids[0]->rect(), 0, 700, 100, 100);
    ExpectRect(kids[2]->rect(), 100, 700, 100, 100);
}

TEST_F(GridLayout, FitContentHeightSizesTheGroupToItsRows) {
    UiRect* content = Element(canvas, "Content", {0, 0}, {0, 0}, {0, 1}, {1, 1});
    // Anchored and pivoted at the top edge, so a change in height moves only the bottom.
    content->pivot = {0.5f, 1};
    G* g = content->gameObject().AddComponent<G>();
    g->cellSize = {100, 100};
    g->spacing = {0, 10};
    g->padding = {0, 0, 20, 30};
    g->constraint = G::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    g->fitContentHeight = true;
    for (int i = 0; i < 5; ++i) Element(&content->gameObject(), "Cell", {1, 1});
    ui->Layout();
    // Five cells in three columns make two rows: 20 + 30 + 2 * 100 + 10 = 260.
    ExpectRect(content->rect(), 0, 1920 - 260, 1080, 260);
    // Eight cells now need a third row, which brings the height to 370.
    for (int i = 0; i < 3; ++i) Element(&content->gameObject(), "More", {1, 1});
    ui->Layout();
    EXPECT_FLOAT_EQ(content->rect().height, 20 + 30 + 3 * 100 + 2 * 10);
    EXPECT_FLOAT_EQ(content->rect().max().y, 1920) << "the top stays put";
}
