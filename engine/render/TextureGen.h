#pragma once
#include "engine/render/Image.h"

#include <cstdint>

/// Generated pictures (RGBA8, straight alpha). Every function is deterministic: the same
/// arguments give the same pixels on every machine. Soft edges are anti-aliased from signed
/// distances, so sprites stay smooth when scaled.
namespace pb::texgen {

Image VerticalGradient(int width, int height, const glm::vec4& bottom, const glm::vec4& top);
/// `inner` at the centre, `outer` at the edge of the inscribed circle and beyond.
Image RadialGradient(int width, int height, const glm::vec4& inner, const glm::vec4& outer);
/// `count` stripes of `a` on `b` across the height (angle 0: horizontal bands, which wrap
/// around a sphere as rings); `duty` is the share of `a`. Tiles for angles 0 and 90.
Image Stripes(int width, int height, const glm::vec4& a, const glm::vec4& b, int count,
              float angleDegrees = 0, float duty = 0.5f);
/// Polka dots on a staggered grid; tiles when `rows` is even. `radius` is relative to a cell.
Image Dots(int width, int height, const glm::vec4& background, const glm::vec4& dot, int columns, int rows,
           float radius = 0.3f);
/// Scattered five-pointed stars (tiling); `starSize` in pixels, tip to tip.
Image Stars(int width, int height, const glm::vec4& background, const glm::vec4& star, int count,
            float starSize, uint32_t seed);
Image Checker(int width, int height, const glm::vec4& a, const glm::vec4& b, int cellsX, int cellsY);
/// Tiling value noise blending `a` to `b`; `cells` is the coarsest feature count across.
Image SoftNoise(int width, int height, const glm::vec4& a, const glm::vec4& b, int cells, int octaves,
                uint32_t seed);

/// Filled rounded rectangle filling the image; `softness` is the edge blur in pixels (1 is crisp
/// anti-aliasing), with an optional inner border.
Image RoundedRect(int width, int height, float radius, float softness = 1.0f,
                  const glm::vec4& color = glm::vec4(1.0f), float border = 0,
                  const glm::vec4& borderColor = glm::vec4(0, 0, 0, 1));
/// Disc filling the image; a large `softness` gives a glow (particles).
Image Circle(int size, float softness = 1.0f, const glm::vec4& color = glm::vec4(1.0f));

enum class Icon { Coin, Key, Star, Lock, Play, Cart, Hand };

/// Colours of an icon: the body, its inner details and an optional outline around it all.
struct IconStyle {
    glm::vec4 fill{1.0f};
    glm::vec4 detail{0, 0, 0, 0.25f};
    glm::vec4 outline{0, 0, 0, 0};
    /// Outline width relative to the icon size.
    float outlineWidth = 0.0f;
};
/// Square icon drawn from signed distances, with a small margin.
Image IconImage(Icon icon, int size, const IconStyle& style = {});

} // namespace pb::texgen
