/*
 * Reads, writes, blends and saves the CPU picture. Colours are floats outside and bytes inside:
 * ToByte converts on the way in, GetPixel divides by 255 on the way out. BlendPixel and Fill go
 * through these pixel calls, so they serve RGBA pictures and one-channel masks alike. Coordinates
 * are not checked and must lie inside the picture.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stb_image_write.h>
#include <unordered_set>

namespace pb {

namespace {
uint8_t ToByte(float v) {
    // Clamped first, since a value above 1 would wrap in the byte. 0.5 gives 127.5, which lround
    // takes to 128.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

glm::vec4 Image::GetPixel(int x, int y) const {
    const uint8_t* p = At(x, y);
    if (channels == 1) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, const glm::vec4& c) {
    uint8_t* p = At(x, y);
    if (channels == 1) {
        p[0] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Image::BlendPixel(int x, int y, const glm::vec4& c) {
    if (c.a <= 0) return;
    const glm::vec4 d = GetPixel(x, y);
    if (d.a <= 0) {
        SetPixel(x, y, c);
        return;
    }
    const float a = c.a + d.a * (1 - c.a);
    // Divided by the combined alpha because stored colours are not premultiplied. Half-opaque red
    // over opaque blue: a = 0.5 + 1 * 0.5 = 1, rgb = (0.5, 0, 0.5).
    const glm::vec3 rgb = (glm::vec3(c) * c.a + glm::vec3(d) * d.a * (1 - c.a)) / a;
    SetPixel(x, y, {rgb, a});
}

void Image::Fill(const glm::vec4& c) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(x, y, c);
}

size_t Image::CountDistinctColors() const {
    std::unordered_set<uint32_t> seen;
    // Up to four channel bytes are packed into one 32-bit key, so opaque red counts as 0xFF0000FF.
    for (size_t i = 0; i + channels <= pixels.size(); i += channels) {
        uint32_t v = 0;
        for (int c = 0; c < channels; ++c)
            v = (v << 8) | pixels[i + c];
        seen.insert(v);
    }
    return seen.size();
}

bool Image::WritePng(const std::string& path) const {
    if (empty()) {
        log::Error("WritePng {}: the image is empty", path);
        return false;
    }
    // Encoded in memory first: stb's own file writer does not report a failed write or close,
    // so a full disk would pass for a written picture.
    std::vector<unsigned char> png;
    auto append = [](void* out, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(out)->insert(static_cast<std::vector<unsigned char>*>(out)->end(),
                                                              bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, channels, pixels.data(), width * channels)) {
        log::Error("WritePng {}: the picture cannot be encoded", path);
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log::Error("WritePng {}: cannot open the file for writing", path);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes buffered bytes, so a full disk may show only here. It runs even after a
    // short write, so the handle is released.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        log::Error("WritePng {}: cannot write the file", path);
        return false;
    }
    return true;
}

} // namespace pb
