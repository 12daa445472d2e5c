/*
 * Paints gradients, patterns, shapes and icons into images on the CPU. Most shapes are signed
 * distances, negative inside, which Coverage turns into an alpha or blend weight with a smooth
 * edge. Functions whose pixels depend only on position go through Paint, which calls a colour
 * function at pixel centres; Stars and IconImage instead blend several layers into an image they
 * filled first. Randomness comes from an integer hash of the seed, so equal arguments repeat the
 * same pattern. Sizes and counts are used as divisors and must be above zero.
 */
#include "engine/render/TextureGen.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace pb::texgen {

namespace {

constexpr float kPi = glm::pi<float>();

// Integer hash: the same numbers on every platform, unlike the standard distributions.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float Hash01(uint32_t x) {
    // Keeps 24 bits, which a float holds exactly, so the result can reach 0 but stays below 1.
    return float(Hash(x) & 0xffffff) / float(0x1000000);
}

// The edge itself is half covered: with softness 1, distances of -0.5, 0 and 0.5 give 1, 0.5 and
// 0. The lower limit on softness avoids a division by zero and leaves a nearly hard edge.
float Coverage(float distancePx, float softness = 1.0f) {
    return std::clamp(0.5f - distancePx / std::max(softness, 1e-3f), 0.0f, 1.0f);
}

glm::vec4 WithCoverage(glm::vec4 c, float distancePx) {
    c.a *= Coverage(distancePx);
    return c;
}

template <typename F> Image Paint(int width, int height, F&& colorAt) {
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.SetPixel(x, y, colorAt(float(x) + 0.5f, float(y) + 0.5f));
    return img;
}

// Signed distances (negative inside).
float SdCircle(glm::vec2 p, float r) {
    return glm::length(p) - r;
}
float SdRoundBox(glm::vec2 p, glm::vec2 half, float r) {
    // The half size includes the rounding. For p = (3, 0), half = (2, 1) and r = 0.5, q is (1.5,
    // -0.5) and the result is 1.5 - 0.5 = 1, the true gap to the side at x = 2. The min term
    // matters only inside, where both parts of q are negative.
    const glm::vec2 q = glm::abs(p) - half + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    // The clamp holds the nearest point between the two ends, which gives round caps. The ends
    // must differ, or this divides zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// Keeps the smallest squared distance to an edge, so one square root at the end is enough. The
// sign flips at each edge that a horizontal ray from p crosses, so an odd number of crossings
// means inside, and concave outlines such as stars work too. The list must not be empty and
// neighbouring points must differ; the last point is joined to the first.
float SdPolygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
std::vector<glm::vec2> StarPoints(glm::vec2 centre, float outer, float inner, float rotation) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Points are 36 degrees apart and alternate between outer and inner radius; with no
        // rotation the first tip points along +y.
        const float a = rotation + kPi * 0.5f + float(i) * kPi / 5.0f;
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}
// Where the distances differ by k or more this is the plain minimum. Where they are equal the
// result is k / 4 lower, so k = 0.08 fills the joint by 0.02. k must not be zero.
float SmoothUnion(float a, float b, float k) {
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return glm::mix(b, a, h) - k * h * (1 - h);
}

struct IconShape {
    float fill;   // body
    float detail; // inner marks drawn over the body
};

// Icons are designed in a [-1, 1] square with y up.
IconShape Shape(Icon icon, glm::vec2 p) {
    // A distance this large gives zero coverage, so it stands for a part that is not there.
    constexpr float kNone = 1e3f;
    switch (icon) {
    case Icon::Coin: {
        // Taking the absolute value turns the disc into a ring, here from radius 0.63 to 0.73.
        const float ring = std::abs(SdCircle(p, 0.68f)) - 0.05f;
        const float star = SdPolygon(p, StarPoints({0, 0}, 0.42f, 0.19f, 0)) - 0.02f;
        return {SdCircle(p, 0.9f), std::min(ring, star)};
    }
    case Icon::Star:
        return {SdPolygon(p, StarPoints({0, -0.04f}, 0.88f, 0.42f, 0)) - 0.06f,
                SdPolygon(p, StarPoints({0, -0.04f}, 0.5f, 0.24f, 0)) + 0.02f};
    case Icon::Key: {
        // Drawn level, then turned so it reads as a key at small sizes.
        const float a = glm::radians(35.0f);
        // The sample point is turned counterclockwise, so the key itself appears turned clockwise
        // by the same 35 degrees, with its head at the upper left.
        const glm::vec2 q(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
        const float head = SdCircle(q - glm::vec2(-0.5f, 0), 0.36f);
        const float shaft = SdRoundBox(q - glm::vec2(0.28f, 0), {0.55f, 0.09f}, 0.04f);
        const float tooth1 = SdRoundBox(q - glm::vec2(0.6f, -0.17f), {0.07f, 0.14f}, 0.03f);
        const float tooth2 = SdRoundBox(q - glm::vec2(0.78f, -0.14f), {0.06f, 0.11f}, 0.03f);
        const float body = std::min({head, shaft, tooth1, tooth2});
        const float hole = SdCircle(q - glm::vec2(-0.55f, 0), 0.14f);
        // The maximum with the negated distance cuts the hole out of the body.
        return {std::max(body, -hole), kNone};
    }
    case Icon::Lock: {
        const float body = SdRoundBox(p - glm::vec2(0, -0.3f), {0.66f, 0.5f}, 0.14f);
        const glm::vec2 s = p - glm::vec2(0, 0.25f);
        // A half ring above s.y = 0 continues below it as two straight bars at x = ±0.4, both 0.22
        // thick.
        const float arc =
            s.y >= 0 ? std::abs(SdCircle(s, 0.4f)) - 0.11f : std::abs(std::abs(s.x) - 0.4f) - 0.11f;
        // Cuts the bars off at y = 0. The body reaches up to y = 0.2, so the two parts overlap and
        // no gap shows.
        const float shackle = std::max(arc, -(p.y - 0.0f));
        const float hole = std::min(SdCircle(p - glm::vec2(0, -0.2f), 0.12f),
                                    SdRoundBox(p - glm::vec2(0, -0.4f), {0.05f, 0.18f}, 0.03f));
        return {std::min(body, shackle), hole};
    }
    case Icon::Play:
        return {SdPolygon(p, {{-0.5f, -0.72f}, {0.72f, 0.0f}, {-0.5f, 0.72f}}) - 0.08f, kNone};
    case Icon::Cart: {
        const float basket =
            SdPolygon(p, {{-0.62f, 0.42f}, {0.86f, 0.42f}, {0.62f, -0.22f}, {-0.44f, -0.22f}}) - 0.05f;
        const float handle = SdSegment(p, {-0.95f, 0.62f}, {-0.66f, 0.5f}, 0.07f);
        const float rail = SdSegment(p, {-0.44f, -0.22f}, {-0.5f, -0.38f}, 0.06f);
        const float bar = SdSegment(p, {-0.5f, -0.38f}, {0.62f, -0.38f}, 0.06f);
        const float wheels = std::min(SdCircle(p - glm::vec2(-0.34f, -0.62f), 0.14f),
                                      SdCircle(p - glm::vec2(0.48f, -0.62f), 0.14f));
        const float slats = std::min({SdSegment(p, {-0.2f, 0.3f}, {-0.12f, -0.1f}, 0.035f),
                                      SdSegment(p, {0.15f, 0.3f}, {0.15f, -0.1f}, 0.035f),
                                      SdSegment(p, {0.5f, 0.3f}, {0.42f, -0.1f}, 0.035f)});
        return {std::min({basket, handle, rail, bar, wheels}), slats};
    }
    case Icon::Hand: {
        const float index = SdSegment(p, {-0.12f, -0.1f}, {-0.12f, 0.78f}, 0.15f);
        const float palm = SdRoundBox(p - glm::vec2(0.08f, -0.42f), {0.38f, 0.34f}, 0.2f);
        const float middle = SdSegment(p, {0.16f, -0.2f}, {0.16f, 0.16f}, 0.13f);
        const float ring = SdSegment(p, {0.4f, -0.22f}, {0.4f, 0.06f}, 0.12f);
        const float thumb = SdSegment(p, {-0.38f, -0.42f}, {-0.62f, -0.12f}, 0.13f);
        // The fingers are blended in one after another, since a plain minimum would leave sharp
        // creases where they meet the palm.
        float d = SmoothUnion(index, palm, 0.08f);
        d = SmoothUnion(d, middle, 0.06f);
        d = SmoothUnion(d, ring, 0.06f);
        d = SmoothUnion(d, thumb, 0.08f);
        const float nail = SdRoundBox(p - glm::vec2(-0.12f, 0.7f), {0.07f, 0.06f}, 0.05f);
        return {d, nail};
    }
    }
    return {kNone, kNone};
}

// Value noise on a lattice of `period` cells that wraps, so the texture tiles.
float TiledNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int ix, int iy) {
        // The remainder of a negative number is negative in C++, so the period is added before a
        // second remainder: -1 with period 4 becomes 3.
        ix = ((ix % period) + period) % period;
        iy = ((iy % period) + period) % period;
        return Hash01(seed ^ Hash(uint32_t(ix) * 73856093u ^ uint32_t(iy) * 19349663u));
    };
    // Smoothed weights have zero slope at the lattice points, which hides the cell borders that
    // linear blending would show.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), sx),
                    glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx), sy);
}

} // namespace

Image VerticalGradient(int width, int height, const glm::vec4& bottom, const glm::vec4& top) {
    // Row 0 is the top of the picture, so the blend starts from the top colour.
    return Paint(width, height, [&](float, float y) { return glm::mix(top, bottom, y / float(height)); });
}

Image RadialGradient(int width, int height, const glm::vec4& inner, const glm::vec4& outer) {
    const glm::vec2 c(float(width) * 0.5f, float(height) * 0.5f);
    // Uses the shorter half side, so in a picture that is not square the area beyond that circle
    // is plain outer colour.
    const float r = std::min(c.x, c.y);
    return Paint(width, height, [&](float x, float y) {
        const float t = std::clamp(glm::length(glm::vec2(x, y) - c) / r, 0.0f, 1.0f);
        return glm::mix(inner, outer, t * t * (3 - 2 * t));
    });
}

Image Stripes(int width, int height, const glm::vec4& a, const glm::vec4& b, int count, float angleDegrees,
              float duty) {
    const float ang = glm::radians(angleDegrees);
    // This is the direction across the stripes: angle 0 gives (0, 1), hence horizontal bands. The
    // period is then taken from the side that this direction mostly follows.
    const glm::vec2 dir(-std::sin(ang), std::cos(ang));
    const float period =
        std::abs(dir.y) > std::abs(dir.x) ? float(height) / float(count) : float(width) / float(count);
    return Paint(width, height, [&](float x, float y) {
        const float t = glm::dot(glm::vec2(x, y), dir) / period;
        const float f = t - std::floor(t);
        // Distance in pixels to the nearer edge of the `a` band centred in each period.
        const float d = (std::abs(f - 0.5f) - duty * 0.5f) * period;
        // With duty 0.5 the band runs from f = 0.25 to 0.75, and at both ends d is 0, an even mix
        // of the colours.
        return glm::mix(b, a, Coverage(d));
    });
}

Image Dots(int width, int height, const glm::vec4& background, const glm::vec4& dot, int columns, int rows,
           float radius) {
    const float cw = float(width) / float(columns), ch = float(height) / float(rows);
    const float r = radius * std::min(cw, ch);
    return Paint(width, height, [&](float x, float y) {
        float d = 1e9f;
        const int row = int(std::floor(y / ch));
        // Looks at neighbouring cells as well as the pixel's own, because a dot with a radius
        // above half a cell spills over and its soft edge can cross the border.
        for (int dr = -1; dr <= 1; ++dr) {
            const int rr = row + dr;
            // Odd rows shift by half a cell. The double remainder makes row -1 count as odd, so
            // its dots line up with the pattern.
            const float offset = (((rr % 2) + 2) % 2) * 0.5f * cw;
            const float cy = (float(rr) + 0.5f) * ch;
            const float col = std::floor((x - offset) / cw);
            for (int dc = -1; dc <= 1; ++dc) {
                const float cx = (col + float(dc) + 0.5f) * cw + offset;
                d = std::min(d, glm::length(glm::vec2(x - cx, y - cy)) - r);
            }
        }
        return glm::mix(background, dot, Coverage(d));
    });
}

Image Stars(int width, int height, const glm::vec4& background, const glm::vec4& star, int count,
            float starSize, uint32_t seed) {
    Image img(width, height);
    img.Fill(background);
    for (int i = 0; i < count; ++i) {
        // Star i uses three hash inputs in a row, for x, y and rotation, so raising the count adds
        // stars without moving the earlier ones.
        const glm::vec2 c(Hash01(seed * 31u + uint32_t(i) * 3u) * float(width),
                          Hash01(seed * 31u + uint32_t(i) * 3u + 1u) * float(height));
        const float rot = Hash01(seed * 31u + uint32_t(i) * 3u + 2u) * 2 * kPi;
        const float outer = starSize * 0.5f;
        const auto pts = StarPoints({0, 0}, outer, outer * 0.45f, rot);
        // The extra two pixels leave room for the soft edge and for truncating the centre to whole
        // pixels.
        const int reach = int(std::ceil(outer)) + 2;
        // Draw the star at its wrapped copies too, so the texture tiles.
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                const glm::vec2 cc = c + glm::vec2(float(ox * width), float(oy * height));
                for (int y = int(cc.y) - reach; y <= int(cc.y) + reach; ++y)
                    for (int x = int(cc.x) - reach; x <= int(cc.x) + reach; ++x) {
                        if (x < 0 || y < 0 || x >= width || y >= height) continue;
                        const float d = SdPolygon(glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - cc, pts);
                        img.BlendPixel(x, y, WithCoverage(star, d));
                    }
            }
    }
    return img;
}

Image Checker(int width, int height, const glm::vec4& a, const glm::vec4& b, int cellsX, int cellsY) {
    const float cw = float(width) / float(cellsX), ch = float(height) / float(cellsY);
    return Paint(width, height,
                 [&](float x, float y) { return ((int(x / cw) + int(y / ch)) % 2 == 0) ? a : b; });
}

Image SoftNoise(int width, int height, const glm::vec4& a, const glm::vec4& b, int cells, int octaves,
                uint32_t seed) {
    return Paint(width, height, [&](float x, float y) {
        float sum = 0, amp = 1, norm = 0;
        int period = std::max(1, cells);
        for (int o = 0; o < std::max(1, octaves); ++o) {
            // Coordinates are scaled by the same period at which the lattice wraps, so each octave
            // tiles. Two octaves weigh 1 and 0.5, and dividing by their sum of 1.5 keeps the blend
            // weight between 0 and 1.
            sum += amp * TiledNoise(x / float(width) * float(period), y / float(height) * float(period),
                                    period, seed + uint32_t(o) * 101u);
            norm += amp;
            amp *= 0.5f;
            period *= 2;
        }
        return glm::mix(a, b, sum / norm);
    });
}

Image RoundedRect(int width, int height, float radius, float softness, const glm::vec4& color, float border,
                  const glm::vec4& borderColor) {
    const glm::vec2 half(float(width) * 0.5f, float(height) * 0.5f);
    // The soft edge falls inside the image so nothing is clipped at the border.
    const float inset = std::max(softness, 1.0f) * 0.5f;
    // The limit keeps the corner radius within the shrunken box; a large value gives a pill shape,
    // or a circle when the sides are equal.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y) - inset);
    return Paint(width, height, [&](float x, float y) {
        const float d = SdRoundBox(glm::vec2(x, y) - half, half - inset, radius);
        const float a = Coverage(d, softness);
        glm::vec4 c = color;
        // The blend towards the border colour is half done at a depth of `border` pixels inside
        // the edge. Only the colour changes here; the alpha of borderColor is not used.
        if (border > 0) c = glm::mix(color, borderColor, 1.0f - Coverage(d + border));
        return glm::vec4(glm::vec3(c), c.a * a);
    });
}

Image Circle(int size, float softness, const glm::vec4& color) {
    const float half = float(size) * 0.5f;
    // Coverage reaches zero at half the softness beyond the edge, so this inset places that point
    // on the image border.
    const float inset = std::max(softness, 1.0f) * 0.5f;
    return Paint(size, size, [&](float x, float y) {
        const float d = glm::length(glm::vec2(x, y) - half) - (half - inset);
        return glm::vec4(glm::vec3(color), color.a * Coverage(d, softness));
    });
}

Image IconImage(Icon icon, int size, const IconStyle& style) {
    Image img(size, size);
    // Transparent pixels carry the fill colour so filtering keeps edges clean.
    img.Fill(glm::vec4(glm::vec3(style.fill), 0));
    // Width is a share of the image size: 0.04 at size 100 is 4 pixels, which leaves 92 - 8 = 84
    // pixels for the two design units. An outline with zero alpha takes no room.
    const float outlinePx = style.outline.a > 0 ? style.outlineWidth * float(size) : 0.0f;
    // The outline grows outward, so the design shrinks to leave it room.
    const float unitsPerPixel = 2.0f / (float(size) * 0.92f - 2.0f * outlinePx);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The y axis is flipped here, because image rows run downwards while icons are
            // designed with y up.
            const glm::vec2 p =
                (glm::vec2(float(x) + 0.5f, float(size - y) - 0.5f) - float(size) * 0.5f) * unitsPerPixel;
            const IconShape s = Shape(icon, p);
            // Converting to pixels keeps the soft edge one pixel wide at any icon size.
            const float fillPx = s.fill / unitsPerPixel;
            // The outline also covers the area under the body, so it must be blended before the
            // fill, and the fill before the details.
            if (outlinePx > 0) img.BlendPixel(x, y, WithCoverage(style.outline, fillPx - outlinePx));
            img.BlendPixel(x, y, WithCoverage(style.fill, fillPx));
            // Details sit inside the body only.
            const float detailPx = std::max(s.detail, s.fill) / unitsPerPixel;
            img.BlendPixel(x, y, WithCoverage(style.detail, detailPx));
        }
    return img;
}

} // namespace pb::texgen
