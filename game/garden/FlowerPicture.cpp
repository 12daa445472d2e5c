/*
 * Draws a potted flower into a small image on the CPU. The pot and plant meshes are joined, turned
 * and fitted to a square, then each triangle is rasterised into a depth-tested buffer three times
 * finer than the picture. Averaging each 3 by 3 block gives the final colour and a soft-edged
 * alpha.
 */
#include "game/garden/FlowerPicture.h"

#include "engine/core/MathUtil.h"
#include "game/garden/FlowerModel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

namespace game {

namespace {

// Nine samples per output pixel, so alpha moves in steps of 1/9. Buffer size and raster work grow
// with the square of this number.
constexpr int kSupersample = 3;

struct Shaded {
    glm::vec3 colour{0.0f};
    float depth = std::numeric_limits<float>::max();
    bool covered = false;
};

glm::vec3 Light(glm::vec3 n, const glm::vec3& albedo) {
    const glm::vec3 toLight = glm::normalize(glm::vec3(-0.45f, 0.8f, -0.55f));
    // Two-sided surfaces (petals, leaves) are lit on the side the viewer sees.
    if (n.z > 0) n = -n;
    const float wrap = 0.5f;
    // Wrapped lighting: a surface at right angles to the light still gets a third of the key
    // light, and it fades to nothing only at a dot product of -0.5.
    const float key = std::max(0.0f, (glm::dot(n, toLight) + wrap) / (1 + wrap));
    const glm::vec3 sky(0.66f, 0.72f, 0.86f), ground(0.46f, 0.4f, 0.38f);
    const glm::vec3 ambient = glm::mix(ground, sky, n.y * 0.5f + 0.5f);
    // Grows to 0.25 as the surface turns edge-on to the viewer, lightening silhouettes.
    const float rim = std::pow(1.0f - std::abs(n.z), 3.0f) * 0.25f;
    return glm::clamp(albedo * (ambient * 0.62f + glm::vec3(1.0f, 0.96f, 0.9f) * key * 0.72f) + rim, 0.0f,
                      1.0f);
}

} // namespace

pb::Image RenderFlowerPicture(int type, int stage, int size) {
    pb::MeshData model = FlowerModel::Pot(type);
    const pb::MeshData plant = FlowerModel::Flower(type, stage);
    // A bud or a sprout is a few pixels tall at a shop row's size: the picture shows it larger
    // than life (up to a plant of kLeastPlantHeight), so no row reads as an empty pot.
    constexpr float kLeastPlantHeight = 0.8f;
    float plantTop = 0;
    for (const glm::vec3& p : plant.positions) plantTop = std::max(plantTop, p.y);
    // A plant 0.5 tall is enlarged 1.6 times, one of 0.4 or less twice, and one of 0.8 or more not
    // at all. An empty mesh keeps factor 1 instead of dividing by zero.
    const float grow = plantTop > 1e-3f ? std::clamp(kLeastPlantHeight / plantTop, 1.0f, 2.0f) : 1.0f;
    // Scaling acts before the move, so the plant grows from its foot and stays on the soil.
    model.Append(plant, glm::scale(glm::translate(glm::mat4(1), glm::vec3(0, FlowerModel::kSoilHeight, 0)),
                                   glm::vec3(grow)));
    // A view from a little above, as a shop window shows its pots.
    model.Transform(glm::mat4_cast(pb::EulerToQuat(glm::vec3(12, -8, 0))));
    // The box round the pot, up to the plant's top: a tall later stage shows the pot smaller,
    // and a bud or a sprout fills its picture instead of leaving an empty-looking pot.
    float top = 0;
    for (const glm::vec3& p : model.positions) top = std::max(top, p.y);
    pb::Bounds bounds;
    bounds.Add(glm::vec3(-1.7f, -0.1f, 0));
    bounds.Add(glm::vec3(1.7f, std::clamp(top + 0.15f, 2.6f, 4.4f), 0));

    const int n = size * kSupersample;
    const float margin = 0.06f * float(n);
    // The box is 3.4 wide and between 2.7 and 4.5 high. Width decides the scale until the turned
    // model's top passes 3.15; above 4.25 the pot shrinks no further.
    const float extent = std::max(bounds.size().x, bounds.size().y);
    const float scale = (float(n) - 2 * margin) / std::max(extent, 1e-3f);
    const glm::vec2 centre(bounds.center().x, bounds.center().y);
    auto toPixel = [&](const glm::vec3& p) {
        return glm::vec3(float(n) * 0.5f + (p.x - centre.x) * scale,
                         float(n) * 0.5f - (p.y - centre.y) * scale, p.z);
    };

    std::vector<Shaded> buffer(size_t(n) * size_t(n));
    const bool coloured = model.hasColors();
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        const uint32_t i0 = model.indices[t], i1 = model.indices[t + 1], i2 = model.indices[t + 2];
        const glm::vec3 a = toPixel(model.positions[i0]), b = toPixel(model.positions[i1]),
                        c = toPixel(model.positions[i2]);
        // Twice the signed area. The weights are divided by it, so its sign cancels and triangles
        // of either winding are drawn, as thin petals need. Slivers are skipped because they would
        // divide by almost zero.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-6f) continue;
        // The box is cut to the buffer; a triangle wholly outside leaves an empty range.
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(n - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(n - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                Shaded& s = buffer[size_t(y) * size_t(n) + size_t(x)];
                // At equal depth the triangle drawn first stays, which favours the pot, since its
                // indices come first.
                if (z >= s.depth) continue;
                // Blending unit normals shortens them, and Light relies on unit length.
                const glm::vec3 normal =
                    glm::normalize(w0 * model.normals[i0] + w1 * model.normals[i1] + w2 * model.normals[i2]);
                const glm::vec4 albedo =
                    coloured ? w0 * model.colors[i0] + w1 * model.colors[i1] + w2 * model.colors[i2]
                             : glm::vec4(1.0f);
                s.colour = Light(normal, glm::vec3(albedo));
                s.depth = z;
                s.covered = true;
            }
        }
    }

    pb::Image out(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec3 sum(0.0f);
            int covered = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const Shaded& s =
                        buffer[size_t(y * kSupersample + sy) * size_t(n) + size_t(x * kSupersample + sx)];
                    if (!s.covered) continue;
                    sum += s.colour;
                    ++covered;
                }
            const float alpha = float(covered) / float(kSupersample * kSupersample);
            // The colour is averaged over covered samples only, so edges fade through alpha
            // without darkening: 3 of 9 gives full colour at alpha 0.33. With none covered the
            // division is skipped and the pixel is transparent white.
            out.SetPixel(x, y, covered ? glm::vec4(sum / float(covered), alpha) : glm::vec4(1, 1, 1, 0));
        }
    }
    return out;
}

} // namespace game
