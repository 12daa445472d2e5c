/*
 * Turns the ball scheme's data entries into materials and icons, drawing every picture in code.
 * Load checks the sizes, then sends each colour and skin entry through Pattern and
 * MakeBallMaterial; a skin's picture goes on through SkinIcon to become its icon. Plain takes the
 * same road with one built-in entry. Bad data leaves Load as an exception, so no half-built scheme
 * reaches the caller.
 */
#include "game/levels/BallsScheme.h"

#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGen.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kTexWidth = 256;
constexpr int kTexHeight = 128;
constexpr int kIconSize = 128;

// A ball's pattern wrapped around the sphere: u runs around it, v from pole to pole.
pb::Image Pattern(const pb::DataValue& entry) {
    // The colour is read without a Has check; the other keys here fall back to a plain pattern, a
    // white accent and a count of 6.
    const std::string kind = entry.Has("pattern") ? entry.Get("pattern").AsString() : "plain";
    const glm::vec4 base = entry.Get("color").AsColour();
    const glm::vec4 accent = entry.Has("accent") ? entry.Get("accent").AsColour() : glm::vec4(1.0f);
    const int count = entry.Has("count") ? entry.Get("count").AsInt() : 6;
    if (kind == "plain") return pb::texgen::VerticalGradient(kTexWidth, kTexHeight, base, base);
    if (kind == "bands") return pb::texgen::Stripes(kTexWidth, kTexHeight, accent, base, count, 0, 0.3f);
    if (kind == "segments") return pb::texgen::Stripes(kTexWidth, kTexHeight, accent, base, count, 90, 0.5f);
    // The count is doubled along the width because the picture is twice as wide as it is high: a
    // count of 6 gives 12 by 6, about 21 pixels each way.
    if (kind == "dots") return pb::texgen::Dots(kTexWidth, kTexHeight, base, accent, count * 2, count, 0.28f);
    if (kind == "stars") return pb::texgen::Stars(kTexWidth, kTexHeight, base, accent, count * 2, 58, 7);
    if (kind == "checker") return pb::texgen::Checker(kTexWidth, kTexHeight, base, accent, count * 2, count);
    if (kind == "swirl") return pb::texgen::Stripes(kTexWidth, kTexHeight, accent, base, count, 35, 0.45f);
    // Reached just for an unknown pattern name. Fail has to throw, as no picture is returned after
    // it.
    entry.Get("pattern").Fail("is not a pattern (plain, bands, segments, dots, stars, checker, swirl)");
}

std::shared_ptr<pb::Material> MakeBallMaterial(const pb::DataValue& entry, pb::Image& picture) {
    picture = Pattern(entry);
    pb::TextureDef def;
    def.repeat = true;
    auto material = pb::Material::Lit(glm::vec4(1.0f), pb::MakeTexture(picture, def, entry.Get("name").AsString()));
    material->name = entry.Get("name").AsString();
    // Glossy, like lacquered toy balls.
    material->specular = 0.55f;
    material->shininess = 60;
    material->rim = 0.25f;
    return material;
}

// The skin as the chest room shows it: the pattern on a shaded disc.
pb::Image SkinIcon(const pb::Image& pattern) {
    pb::Image icon(kIconSize, kIconSize);
    const float r = kIconSize * 0.46f;
    const float c = (kIconSize - 1) * 0.5f;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const float dx = (x - c) / r, dy = (y - c) / r;
            const float d2 = dx * dx + dy * dy;
            // The distance to the rim in pixels, cut to 0..1, becomes the alpha and softens the
            // last pixel. At x = 122, y = 63 the pixel lies 58.50 from the centre and r is 58.88,
            // so the alpha is about 0.38.
            const float edge = std::clamp((1.0f - std::sqrt(d2)) * r, 0.0f, 1.0f);
            if (edge <= 0) continue;
            const float dz = std::sqrt(std::max(0.0f, 1.0f - d2));
            // Sample the wrapped pattern as the front half of the sphere shows it.
            const float u = 0.25f + std::asin(std::clamp(dx, -1.0f, 1.0f)) / 6.2831853f;
            // asin spans a quarter turn each way, so u covers 0..0.5, half the way round, while v
            // covers the full 0..1. At v = 1 the row comes to 128, and the clamp below brings it
            // back to 127.
            const float v = 0.5f + std::asin(std::clamp(dy, -1.0f, 1.0f)) / 3.1415927f;
            const int px = std::clamp(int(u * pattern.width), 0, pattern.width - 1);
            const int py = std::clamp(int(v * pattern.height), 0, pattern.height - 1);
            glm::vec4 colour = pattern.GetPixel(px, py);
            // Stays between 0.55 and about 0.99, so no colour is pushed past its own brightness.
            // Straight ahead it is 0.55 + 0.45 * 0.75 = 0.8875.
            const float light = 0.55f + 0.45f * std::max(0.0f, -0.4f * dx - 0.5f * dy + 0.75f * dz);
            colour = glm::vec4(glm::vec3(colour) * light, edge);
            icon.SetPixel(x, y, colour);
        }
    return icon;
}

} // namespace

std::shared_ptr<BallsScheme> BallsScheme::Load(const std::string& path) {
    const pb::DataDocument doc = pb::DataDocument::Load(path, path);
    const pb::DataValue root = doc.root();
    auto scheme = std::make_shared<BallsScheme>();
    try {
        const pb::DataValue sizes = root.Get("BallSizes");
        if (!sizes.IsArray()) sizes.Expected("an array of size factors");
        for (size_t i = 0; i < sizes.Size(); ++i) {
            scheme->BallSizes.push_back(sizes.At(i).AsFloat());
            // Written as a negated range so that a NaN fails too.
            if (!(scheme->BallSizes.back() > 0 && scheme->BallSizes.back() <= 10))
                sizes.At(i).Fail("a size factor is above 0 and at most 10");
        }
        if (scheme->BallSizes.size() < 5) sizes.Fail("needs a factor for each of the 5 ball sizes");
        const pb::DataValue colours = root.Get("Materials");
        if (!colours.IsArray()) colours.Expected("an array of colours");
        if (colours.Size() == 0) colours.Fail("needs at least one colour");
        pb::Image picture;
        for (size_t i = 0; i < colours.Size(); ++i) scheme->Materials.push_back(MakeBallMaterial(colours.At(i), picture));
        const pb::DataValue skins = root.Get("Skins");
        if (!skins.IsArray()) skins.Expected("an array of skins");
        // The won skins are kept as a 32-bit set.
        if (skins.Size() > 32) skins.Fail("holds more than 32 skins");
        for (size_t i = 0; i < skins.Size(); ++i) {
            scheme->Skins.push_back(MakeBallMaterial(skins.At(i), picture));
            // The picture still holds the pattern of the skin just made, so the icon must be drawn
            // before the next entry overwrites it. Pushing both in one pass keeps each icon at its
            // skin's index.
            scheme->SkinIcons.push_back(pb::MakeTexture(SkinIcon(picture), {}, skins.At(i).Get("name").AsString()));
        }
    } catch (pb::DataError& e) {
        e.SetPlaceIfUnknown(path, "BallsScheme");
        throw;
    }
    return scheme;
}

std::shared_ptr<BallsScheme> BallsScheme::Plain() {
    const pb::DataDocument doc = pb::DataDocument::Parse(
        R"({"BallSizes": [1.0, 0.85, 0.7, 2.2, 0.55], "Materials": [{"name": "Plain", "color": "#E9EDF3"}],
            "Skins": []})",
        "plain ball scheme");
    auto scheme = std::make_shared<BallsScheme>();
    scheme->BallSizes = {1.0f, 0.85f, 0.7f, 2.2f, 0.55f};
    pb::Image picture;
    scheme->Materials.push_back(MakeBallMaterial(doc.root().Get("Materials").At(0), picture));
    return scheme;
}

} // namespace game
