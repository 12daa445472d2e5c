/*
 * Checks, from a table of screens and budgets, how ChooseScenePixels picks the scene's size and
 * sample count: it shrinks the scene to fit the pixel cap, and drops to one sample when the
 * samples do not fit.
 */
#include "engine/render/RenderBackend.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

TEST(PixelBudget, TheSceneKeepsItsShapeWithinTheBudgetAndIsMultisampledWhereAllSamplesFit) {
    struct Case {
        const char* what;
        glm::ivec2 screen;
        PixelBudget budget;
        glm::ivec2 size;
        int samples;
    };
    // A screen of 1170 x 2532 has 2,962,440 pixels, and the expected 679 x 1471 has 998,809.
    // Samples count as width x height x 4: 500 x 1000 needs exactly 2,000,000 and fits, one more
    // row does not.
    const PixelBudget standard;
    const Case cases[] = {
        {"a phone at 1x: whole, 4x", {390, 844}, standard, {390, 844}, 4},
        {"the desktop window: whole, 4x", {540, 960}, standard, {540, 960}, 4},
        {"a phone at 3x: a million pixels, no MSAA", {1170, 2532}, standard, {679, 1471}, 1},
        {"a phone's browser at 2x: scaled, no MSAA", {780, 1688}, standard, {679, 1471}, 1},
        {"a large desktop window: scaled, no MSAA", {1080, 1920}, standard, {750, 1333}, 1},
        {"no cap", {1170, 2532}, {0, 0, 4}, {1170, 2532}, 4},
        {"samples off", {390, 844}, {0, 0, 1}, {390, 844}, 1},
        {"just within the samples", {500, 1000}, {0, 2'000'000, 4}, {500, 1000}, 4},
        {"one sample past them", {500, 1001}, {0, 2'000'000, 4}, {500, 1001}, 1},
        {"a degenerate screen", {0, -5}, standard, {1, 1}, 4},
    };
    for (const Case& c : cases) {
        const ScenePixels got = ChooseScenePixels(c.screen, c.budget);
        EXPECT_EQ(got.size, c.size) << c.what;
        EXPECT_EQ(got.samples, c.samples) << c.what;
        // A cap of 0 means no limit, so there is nothing to compare.
        if (c.budget.scenePixels > 0) {
            EXPECT_LE(int64_t(got.size.x) * got.size.y, c.budget.scenePixels) << c.what;
        }
    }
}

} // namespace
} // namespace pb
