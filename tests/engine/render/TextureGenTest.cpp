/*
 * Checks the procedural image generators by reading pixels back instead of comparing with stored
 * pictures. One shared table drives the generic checks for repeatability and seeding, while
 * separate tests look at tiling edges, stripe proportions, soft edges and borders. The icon tests
 * run once for each icon value listed near the end and look at coverage, clear margins and the
 * outline.
 */
#include "engine/render/Color.h"
#include "engine/render/TextureGen.h"

#include <functional>
#include <gtest/gtest.h>

namespace pb {
namespace {

float Alpha(const Image& img, int x, int y) {
    return img.GetPixel(x, y).a;
}

// `seeded` says whether a new seed must change the pixels. The unseeded entries still take the
// argument and ignore it, so that one signature fits the whole table.
struct Generated {
    const char* name;
    std::function<Image(uint32_t seed)> make;
    bool seeded;
};

// The table is built on the first call and handed out by reference, so looping over it copies no
// `std::function`.
const std::vector<Generated>& All() {
    static const std::vector<Generated> all = {
        {"gradient", [](uint32_t) { return texgen::VerticalGradient(8, 32, Hex(0x000000), Hex(0xffffff)); },
         false},
        {"radial", [](uint32_t) { return texgen::RadialGradient(32, 32, Hex(0xffffff), Hex(0x000000)); },
         false},
        {"stripes", [](uint32_t) { return texgen::Stripes(64, 64, Hex(0xff0000), Hex(0xffffff), 4); }, false},
        {"dots", [](uint32_t) { return texgen::Dots(64, 64, Hex(0xffffff), Hex(0x0000ff), 4, 4); }, false},
        {"stars", [](uint32_t s) { return texgen::Stars(64, 64, Hex(0x223355), Hex(0xffee88), 6, 14, s); },
         true},
        {"checker", [](uint32_t) { return texgen::Checker(32, 32, Hex(0x000000), Hex(0xffffff), 4, 4); },
         false},
        {"noise", [](uint32_t s) { return texgen::SoftNoise(64, 64, Hex(0x000000), Hex(0xffffff), 4, 3, s); },
         true},
        {"rounded rect", [](uint32_t) { return texgen::RoundedRect(64, 32, 10); }, false},
        {"circle", [](uint32_t) { return texgen::Circle(32); }, false},
    };
    return all;
}

TEST(TextureGen, EveryGeneratorIsDeterministicAndSeedsMatter) {
    for (const auto& g : All()) {
        SCOPED_TRACE(g.name);
        // Two separate calls with the same seed: state carried over from one call to the next
        // would show up as a pixel difference.
        const Image a = g.make(3), b = g.make(3);
        // Stops here on an empty image, because two empty images compare equal and the next check
        // would pass on nothing.
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a.pixels, b.pixels);
        // A plain one-colour fill would also be deterministic, so at least two colours are
        // required.
        EXPECT_GT(a.CountDistinctColors(), 1u);
        if (g.seeded) {
            EXPECT_NE(a.pixels, g.make(4).pixels);
        }
    }
}

TEST(TextureGen, PatternsTileAcrossTheirEdges) {
    // Wrapping a ball: the last column must lead smoothly into the first.
    const Image images[] = {texgen::SoftNoise(64, 64, Hex(0x000000), Hex(0xffffff), 4, 3, 9),
                            texgen::Dots(64, 64, Hex(0xffffff), Hex(0x000000), 4, 4, 0.4f),
                            texgen::Stars(64, 64, Hex(0x000000), Hex(0xffffff), 12, 20, 5),
                            texgen::Stripes(64, 64, Hex(0x000000), Hex(0xffffff), 4)};
    for (const Image& img : images) {
        float seam = 0, inner = 0;
        for (int y = 0; y < img.height; ++y) {
            // Both sums add up colour steps between neighbouring columns over the full height:
            // `seam` between the last and first column, `inner` between the two middle ones (31
            // and 32 of 64).
            seam += glm::length(img.GetPixel(0, y) - img.GetPixel(img.width - 1, y));
            inner += glm::length(img.GetPixel(img.width / 2, y) - img.GetPixel(img.width / 2 - 1, y));
        }
        // The seam may be half as rough again as the middle. The extra 1.0 covers the whole
        // column, so a pattern whose middle columns happen to be equal still has some allowance.
        EXPECT_LE(seam, inner * 1.5f + 1.0f);
    }
}

TEST(TextureGen, StripesCountBandsAndHonourTheirShare) {
    // Five bands over 120 rows repeat every 24 rows. A share of 0.25 makes 6 of those rows red, 30
    // in all.
    const Image img = texgen::Stripes(16, 120, Hex(0xff0000), Hex(0x0000ff), 5, 0, 0.25f);
    int changes = 0, red = 0;
    for (int y = 0; y < img.height; ++y) {
        const bool isRed = img.GetPixel(4, y).r > 0.5f;
        red += isRed;
        if (y > 0 && isRed != (img.GetPixel(4, y - 1).r > 0.5f)) ++changes;
    }
    // Five red bands have ten edges. An even count also means that the first and last row have the
    // same colour; a band starting exactly at row 0 would give nine.
    EXPECT_EQ(changes, 10);
    // The tolerance of 0.03 is 3.6 rows of 120, so 27 to 33 red rows pass.
    EXPECT_NEAR(float(red) / float(img.height), 0.25f, 0.03f);
}

TEST(TextureGen, SpritesHaveSoftAntiAliasedEdges) {
    const Image rr = texgen::RoundedRect(64, 32, 12);
    EXPECT_FLOAT_EQ(Alpha(rr, 32, 16), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(rr, 0, 0), 0.0f) << "the corner is rounded away";
    int partial = 0;
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y)
            partial += Alpha(rr, x, y) > 0.05f && Alpha(rr, x, y) < 0.95f;
    EXPECT_GT(partial, 20) << "edges blend instead of stepping";

    const Image glow = texgen::Circle(32, 16);
    // The samples lie 0, 8 and 14 pixels from the middle, and alpha has to fall strictly from one
    // to the next.
    EXPECT_GT(Alpha(glow, 16, 16), Alpha(glow, 16, 24));
    EXPECT_GT(Alpha(glow, 16, 24), Alpha(glow, 16, 30));
    // Soft pixels keep the colour so filtering does not darken the rim.
    EXPECT_EQ(glm::vec3(glow.GetPixel(16, 30)), glm::vec3(1.0f));
}

TEST(TextureGen, RoundedRectBorderSitsInsideTheEdge) {
    const Image img = texgen::RoundedRect(64, 64, 8, 1, Hex(0xffffff), 6, Hex(0xff0000));
    EXPECT_GT(img.GetPixel(3, 32).r, 0.9f);
    // Border and fill both have full red, so only the low green tells the red border from the
    // white fill.
    EXPECT_LT(img.GetPixel(3, 32).g, 0.1f) << "inside the border band";
    EXPECT_GT(img.GetPixel(32, 32).g, 0.9f) << "the middle keeps the fill";
}

// Holds no state of its own; it only carries the icon value that each `TEST_P` reads with
// `GetParam()`.
class Icons : public ::testing::TestWithParam<texgen::Icon> {};

TEST_P(Icons, AreFilledShapesWithClearMargins) {
    const Image img = texgen::IconImage(GetParam(), 64);
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            covered += Alpha(img, x, y) > 0.5f;
    // With integer division the limits are 409 and 3686 of 4096 pixels, which rejects both a
    // nearly empty icon and one that fills its square.
    EXPECT_GT(covered, 64 * 64 / 10);
    EXPECT_LT(covered, 64 * 64 * 9 / 10);
    for (int i = 0; i < 64; ++i) {
        EXPECT_LT(Alpha(img, i, 0), 0.05f);
        EXPECT_LT(Alpha(img, i, 63), 0.05f);
        EXPECT_LT(Alpha(img, 0, i), 0.05f);
        EXPECT_LT(Alpha(img, 63, i), 0.05f);
    }
    EXPECT_EQ(img.pixels, texgen::IconImage(GetParam(), 64).pixels);
}

TEST_P(Icons, OutlineSurroundsTheBody) {
    // The two styles share the white body and differ only in the last two values, so dark pixels
    // found in `b` but not in `a` come from the outline.
    const texgen::IconStyle plain{Hex(0xffffff), Hex(0, 0), Hex(0, 0), 0};
    const texgen::IconStyle outlined{Hex(0xffffff), Hex(0, 0), Hex(0x000000), 0.05f};
    const Image a = texgen::IconImage(GetParam(), 64, plain), b = texgen::IconImage(GetParam(), 64, outlined);
    auto dark = [](const Image& img) {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                n += img.GetPixel(x, y).a > 0.9f && img.GetPixel(x, y).r < 0.1f;
        return n;
    };
    EXPECT_EQ(dark(a), 0);
    EXPECT_GT(dark(b), 40);
}

// The list is written by hand: an icon value that is not in it gets no run of the tests above.
INSTANTIATE_TEST_SUITE_P(TextureGen, Icons,
                         ::testing::Values(texgen::Icon::Coin, texgen::Icon::Key, texgen::Icon::Star,
                                           texgen::Icon::Lock, texgen::Icon::Play, texgen::Icon::Cart,
                                           texgen::Icon::Hand));

TEST(TextureGen, CoinShowsItsEmbossedDetail) {
    const Image coin = texgen::IconImage(texgen::Icon::Coin, 64, {Hex(0xffc000), Hex(0x000000, 0.5f)});
    // Both samples share column 32. The body colour has full red, so half-opaque black drawn over
    // the middle has to lower the red there.
    const glm::vec4 centre = coin.GetPixel(32, 32), body = coin.GetPixel(32, 10);
    EXPECT_LT(centre.r, body.r) << "the star in the middle is darker than the plain body";
}

} // namespace
} // namespace pb
