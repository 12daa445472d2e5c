#include "game/core/GameBackground.h"

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGen.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

struct Palette {
    uint32_t bottom, top, cloud, hillNear, hillFar;
};

// Light, low-contrast skies so balls and pins always read in front of them.
constexpr Palette kPalettes[] = {
    {0xd6f0ff, 0x86c8f0, 0xffffff, 0x8fcf7e, 0xb5dfa6}, // spring sky
    {0xffe2c4, 0xf4a9a0, 0xfff4e6, 0xe3a873, 0xefc59c}, // sunrise
    {0xdaf7e8, 0x8ed6bf, 0xffffff, 0x63b98a, 0x98d3ad}, // mint meadow
    {0xf0e4ff, 0xb7a2ea, 0xffffff, 0x9582d3, 0xbcaee6}, // lavender
    {0xffd2b0, 0x7479c8, 0xffe4f2, 0x585d9c, 0x8a7fb8}, // dusk
    {0xfff3d0, 0xffcf78, 0xffffff, 0xdcae5c, 0xecca8a}, // sand
};

constexpr int kWidth = 256;
constexpr int kHeight = 512;

/// Height of a rolling hill line at column x, in pixels from the bottom.
float HillHeight(int x, float base, float amplitude, float waves, float phase) {
    const float u = float(x) / float(kWidth);
    return kHeight * (base + amplitude * std::sin(u * waves * 6.2831853f + phase) +
                      amplitude * 0.4f * std::sin(u * waves * 2.3f * 6.2831853f + phase * 1.7f));
}

void PaintHill(pb::Image& img, const glm::vec4& colour, float base, float amplitude, float waves,
               float phase) {
    for (int x = 0; x < kWidth; ++x) {
        const float top = HillHeight(x, base, amplitude, waves, phase);
        for (int y = 0; y < kHeight; ++y) {
            const float fromBottom = float(kHeight - 1 - y) + 0.5f;
            const float cover = std::clamp(top - fromBottom + 0.5f, 0.0f, 1.0f); // one pixel of anti-aliasing
            if (cover > 0) img.BlendPixel(x, y, pb::WithAlpha(colour, colour.a * cover));
        }
    }
}

pb::Image Paint(const Palette& p, uint32_t seed) {
    pb::Image img = pb::texgen::VerticalGradient(kWidth, kHeight, pb::Hex(p.bottom), pb::Hex(p.top));
    const pb::Image clouds =
        pb::texgen::SoftNoise(kWidth, kHeight, pb::Hex(p.cloud, 0.0f), pb::Hex(p.cloud, 0.55f), 3, 3, seed);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            img.BlendPixel(x, y, clouds.GetPixel(x, y));
    const float phase = float(seed % 17) * 0.37f;
    PaintHill(img, pb::Hex(p.hillFar), 0.2f, 0.025f, 1.5f, phase);
    PaintHill(img, pb::Hex(p.hillNear), 0.12f, 0.03f, 1.0f, phase + 2.0f);
    return img;
}

} // namespace

std::shared_ptr<GameBackground> GameBackground::Generate() {
    auto set = std::make_shared<GameBackground>();
    uint32_t seed = 11;
    for (const Palette& p : kPalettes) {
        pb::TextureDef def;
        def.mipmaps = false;
        // One sky shows at a time: each is painted when first drawn.
        set->Texture.push_back(pb::MakeLazyTexture(kWidth, kHeight, [p, seed] { return Paint(p, seed); }, def,
                                                   "GameBackground_" + std::to_string(set->Texture.size())));
        seed += 7;
    }
    return set;
}

} // namespace game
