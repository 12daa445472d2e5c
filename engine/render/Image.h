#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {

/// CPU-side picture, 8 bits per channel, rows from the top. `channels` is 4 (RGBA, straight
/// alpha) or 1 (a mask, such as the font atlas).
struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int ch = 4) : width(w), height(h), channels(ch), pixels(size_t(w) * h * ch, 0) {}

    bool empty() const { return width == 0 || height == 0; }
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }

    /// RGBA in 0..1 (a mask reads as white with that alpha).
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& c);
    /// Composites `c` over the pixel (straight alpha); a fully transparent pixel takes c's colour
    /// so filtering never bleeds black into soft edges.
    void BlendPixel(int x, int y, const glm::vec4& c);
    void Fill(const glm::vec4& c);

    /// Number of distinct RGBA values (screenshot checks: a blank frame has one).
    size_t CountDistinctColors() const;
    /// Writes a PNG; false (and a log line) on failure.
    bool WritePng(const std::string& path) const;
};

} // namespace pb
