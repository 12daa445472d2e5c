// The level designer's contact sheet: one numbered cell per picture, in reading order.
#include "game/tools/ContactSheet.h"

#include <gtest/gtest.h>

namespace {

pb::Image Plain(int w, int h, glm::vec4 c) {
    pb::Image img(w, h);
    img.Fill(c);
    return img;
}

// The index read in base 4, one digit per channel, so indices 0 to 63 get different colours that
// lie at least 1/3 apart in some channel, far beyond the 0.01 tolerance below. Index 39, the
// highest in use, gives digits 3, 1 and 2: (1, 1/3, 2/3).
glm::vec4 Colour(int i) {
    return {float(i % 4) / 3.0f, float(i / 4 % 4) / 3.0f, float(i / 16 % 4) / 3.0f, 1.0f};
}

// The expected grid is never wider than the pictures fill: 1 picture in 8 columns makes 1 x 1, and
// 10 make 8 x 2.
struct GridCase {
    int pictures, columns;
    int expectColumns, expectRows;
};

class ContactSheetGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(ContactSheetGrid, HasOneCellPerPictureInReadingOrder) {
    const GridCase& c = GetParam();
    constexpr int kW = 30, kH = 50;
    game::ContactSheet sheet(kW, kH, c.columns);
    // Pictures of another size and aspect are shrunk into the cell whole.
    for (int i = 0; i < c.pictures; ++i) sheet.Add(Plain(90, 160, Colour(i)));
    ASSERT_EQ(sheet.count(), c.pictures);
    const pb::Image img = sheet.Compose();
    const glm::ivec2 last = sheet.CellOrigin(c.pictures - 1);
    // The first cell starts one gap in, so its x tells the gap. The sheet has a gap before each
    // column and one after the last.
    const int gap = sheet.CellOrigin(0).x;
    EXPECT_EQ(img.width, gap + c.expectColumns * (kW + gap));
    EXPECT_EQ(img.height, gap + c.expectRows * (kH + gap));
    EXPECT_LE(last.x + kW, img.width);
    EXPECT_LE(last.y + kH, img.height);
    for (int i = 0; i < c.pictures; ++i) {
        // The bottom-right corner of each cell is clear of its number.
        const glm::ivec2 o = sheet.CellOrigin(i);
        // Height limits the fit: 50/160 scales a 90 x 160 picture to about 28 x 50, so the cell's
        // last pixel column may show background.
        const glm::vec4 seen = img.GetPixel(o.x + kW - 2, o.y + kH - 2);
        const glm::vec4 want = Colour(i);
        EXPECT_NEAR(seen.r, want.r, 0.01f) << "cell " << i;
        EXPECT_NEAR(seen.g, want.g, 0.01f) << "cell " << i;
        EXPECT_NEAR(seen.b, want.b, 0.01f) << "cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ContactSheetGrid,
                         ::testing::Values(GridCase{1, 8, 1, 1}, GridCase{8, 8, 8, 1}, GridCase{10, 8, 8, 2},
                                           GridCase{40, 8, 8, 5}));

TEST(ContactSheet, NumbersEachCellAndLeavesAMissingFrameEmpty) {
    game::ContactSheet sheet(60, 100, 4);
    sheet.Add(Plain(60, 100, glm::vec4(0, 0, 0, 1)));
    sheet.Add(pb::Image());
    const pb::Image img = sheet.Compose();
    // The number is drawn in light ink over the black picture's corner.
    bool ink = false;
    // The picture has red 0, so a value above 0.9 can only come from the number.
    for (int y = 0; y < 20 && !ink; ++y)
        for (int x = 0; x < 30 && !ink; ++x) ink = img.GetPixel(sheet.CellOrigin(0).x + x, sheet.CellOrigin(0).y + y).r > 0.9f;
    EXPECT_TRUE(ink);
    const glm::ivec2 o = sheet.CellOrigin(1);
    const glm::vec4 empty = img.GetPixel(o.x + 50, o.y + 90);
    const glm::vec4 gap = img.GetPixel(1, 1);
    EXPECT_NEAR(empty.r, gap.r, 0.01f) << "a level that did not start leaves its cell blank";
    EXPECT_TRUE(game::ContactSheet(10, 10, 3).Compose().empty());
}

} // namespace
