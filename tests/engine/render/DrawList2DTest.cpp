/*
 * Records sprites, rounded rectangles, clips and text into a fresh draw list and checks the
 * vertices, indices and batches that come out, with no GPU involved. Draw calls append geometry in
 * order, and a change of texture or clip starts a new batch. Clips act as state on the list, so
 * the order of push, set, pop and draw calls decides which batch a shape lands in.
 */
#include "engine/render/DrawList2D.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

TEST(DrawList2D, BatchesFollowTextureAndClipChanges) {
    auto a = MakeTexture(Image(2, 2)), b = MakeTexture(Image(2, 2));
    DrawList2D list;
    list.Sprite({0, 0, 10, 10}, a);
    list.Sprite({10, 0, 10, 10}, a);
    list.Sprite({20, 0, 10, 10}, b);
    list.PushClip({0, 0, 50, 50});
    list.Sprite({0, 0, 10, 10}, b); // same texture, but now clipped
    list.PushClip({25, 25, 100, 100});
    list.Sprite({30, 30, 10, 10}, b);
    list.PopClip();
    list.Sprite({0, 0, 10, 10}, b);
    list.PopClip();
    // Six sprites give five batches: the two with texture a share one, then b unclipped, b in the
    // outer clip, b in the nested clip, and b in the outer clip again after the pop.
    ASSERT_EQ(list.batches().size(), 5u);
    const auto& batches = list.batches();
    EXPECT_EQ(batches[0].indexCount, 12u);
    EXPECT_EQ(batches[1].texture, b);
    EXPECT_TRUE(batches[2].clipped);
    EXPECT_FLOAT_EQ(batches[3].clip.x, 25);
    // The inner clip spans 25 to 125 and the outer one 0 to 50, so 25 to 50 is left, 25 wide.
    EXPECT_FLOAT_EQ(batches[3].clip.w, 25) << "a nested clip is cut to the outer one";
    EXPECT_FLOAT_EQ(batches[4].clip.w, 50);
    EXPECT_EQ(list.indices().size(), 6u * 6u);
}

TEST(DrawList2D, ClipsThatMissEverythingDropTheDrawAndSetClipReplaces) {
    DrawList2D list;
    list.PushClip({0, 0, 10, 10});
    // This clip does not overlap the first one, so the intersection is empty and the next shape
    // adds no batch.
    list.PushClip({20, 20, 10, 10});
    list.RoundedRect({0, 0, 5, 5}, 1, glm::vec4(1.0f));
    EXPECT_TRUE(list.empty());
    // A pushed clip would still be cut to the empty one; SetClip ignores what is on the stack, so
    // the full width of 10 remains.
    list.SetClip({20, 20, 10, 10});
    list.RoundedRect({0, 0, 5, 5}, 1, glm::vec4(1.0f));
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_FLOAT_EQ(list.batches()[0].clip.w, 10);
    list.ClearClip();
    list.RoundedRect({0, 0, 5, 5}, 1, glm::vec4(1.0f));
    EXPECT_FALSE(list.batches().back().clipped);
}

TEST(DrawList2D, ShapesCarryWhatTheShaderNeeds) {
    DrawList2D list;
    // The box is 100 by 40, so its half size is 50 by 20 and the radius of 80 comes down to 20.
    list.RoundedRect({10, 20, 100, 40}, 80, glm::vec4(1, 0, 0, 1), {4, 2, glm::vec4(0, 0, 1, 1)},
                     {0.25f, false});
    ASSERT_EQ(list.vertices().size(), 4u);
    const Vertex2D& v = list.vertices()[0];
    EXPECT_EQ(v.shape, glm::vec4(50, 20, 20, 2)) << "half size, radius clamped to the half height, border";
    EXPECT_EQ(v.mode, glm::vec2(1, 4));
    EXPECT_EQ(v.fill, glm::vec2(0.25f, -1));
    EXPECT_EQ(v.color, PackColor({1, 0, 0, 1}));
    EXPECT_EQ(v.color2, PackColor({0, 0, 1, 1}));
    // The quad grows by half the blur so the soft edge is not cut off.
    EXPECT_FLOAT_EQ(v.position.x, 10 - 2);
    // Red sits in the lowest byte and alpha in the highest. Channels are rounded: 0.5 * 255 =
    // 127.5 becomes 0x80, and 0.25 * 255 = 63.75 becomes 0x40.
    EXPECT_EQ(PackColor({1, 0.5f, 0, 0.25f}), 0x40'00'80'ffu);
}

TEST(DrawList2D, SpriteUvsRunDownwardAndRotationTurnsCounterClockwise) {
    DrawList2D list;
    list.Sprite({0, 0, 10, 20}, nullptr, glm::vec4(1.0f), {0.5f, 0, 0.5f, 0.5f}, 90);
    const auto& v = list.vertices();
    // The first corner is the bottom-left one: the texture's lower-left of the chosen part.
    EXPECT_EQ(v[0].uv, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(v[2].uv, glm::vec2(1.0f, 0.0f));
    // Turned a quarter about the centre (5, 10): bottom-left (-5, -10) goes to (10, -5).
    EXPECT_NEAR(v[0].position.x, 15, 1e-4f);
    // The centre (5, 10) plus the turned offset (10, -5) gives (15, 5).
    EXPECT_NEAR(v[0].position.y, 5, 1e-4f);
}

TEST(DrawList2D, TextLineSitsOnItsBaseline) {
    auto font = Font::Default(false);
    if (!font) GTEST_SKIP() << "DejaVu Sans not found";
    DrawList2D list;
    list.TextLine(*font, "HH", {100, 300}, 48);
    ASSERT_EQ(list.vertices().size(), 8u);
    // Glyph quads reach beyond the ink by the padding, so it is added back to find the letter's
    // own edge.
    const float pad = float(Font::kPadding);
    EXPECT_NEAR(list.vertices()[0].position.y + pad, 300, 1.5f) << "H stands on the baseline";
    EXPECT_NEAR(list.vertices()[0].position.x + pad, 100, 6.0f);
    EXPECT_EQ(list.batches()[0].texture, font->atlas());
}

} // namespace
} // namespace pb
