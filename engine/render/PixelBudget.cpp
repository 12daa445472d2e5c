#include "engine/render/RenderBackend.h"

#include <cmath>

namespace pb {

ScenePixels ChooseScenePixels(glm::ivec2 screen, const PixelBudget& budget) {
    screen = glm::max(screen, glm::ivec2(1));
    const double pixels = double(screen.x) * double(screen.y);
    ScenePixels out;
    out.size = screen;
    if (budget.scenePixels > 0 && pixels > double(budget.scenePixels)) {
        // One scale for both sides keeps the pixels square and the picture's shape.
        const double scale = std::sqrt(double(budget.scenePixels) / pixels);
        out.size = glm::clamp(glm::ivec2(int(std::floor(screen.x * scale)), int(std::floor(screen.y * scale))),
                              glm::ivec2(1), screen);
    }
    // All the samples or none: in the software rasteriser a browser falls back to, 2x costs
    // most of what 4x does (measured, docs/performance.md) and smooths far less.
    const double drawn = double(out.size.x) * double(out.size.y);
    const int samples = std::max(1, budget.maxSamples);
    out.samples = budget.sceneSamples > 0 && drawn * samples > double(budget.sceneSamples) ? 1 : samples;
    return out;
}

} // namespace pb
