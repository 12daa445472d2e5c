/*
 * Converts mono float clips to 16-bit PCM WAV files and back. Writing emits a fixed 44-byte header
 * and then the samples; reading loads the whole file into memory and walks its chunks, so extra
 * chunks before the samples are skipped. Both directions scale by 32767 and go through the
 * little-endian helpers.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace pb {
namespace {

void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xff));
}

// Starts at the highest byte, so bytes 34 12 give 0x1234. It does no bounds check; callers make
// sure at + count fits.
uint32_t GetLe(const std::string& bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes[at + size_t(i)]);
    return v;
}

} // namespace

bool SaveWav(const AudioClipData& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    const uint32_t rate = uint32_t(clip.sampleRate);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte preamble: 44 header bytes - 8 = 36.
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // integer PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, rate, 4);
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (float s : clip.samples) {
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        // The casts keep the two's complement bits: -1.0 becomes -32767, or 0x8001, stored as 01
        // 80.
        PutLe(out, uint32_t(uint16_t(int16_t(std::lround(clamped * 32767.0f)))), 2);
    }
    return bool(out);
}

std::optional<AudioClipData> LoadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
    AudioClipData clip;
    bool format = false;
    // Chunks one after another: "fmt " must say 16-bit mono integer PCM before "data" counts.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = GetLe(bytes, at + 4, 4);
        const size_t body = at + 8;
        // A chunk claiming more bytes than remain rejects the file, which keeps the reads below in
        // bounds.
        if (body + size > bytes.size()) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            format = GetLe(bytes, body, 2) == 1 && GetLe(bytes, body + 2, 2) == 1 && GetLe(bytes, body + 14, 2) == 16;
            clip.sampleRate = int(GetLe(bytes, body + 4, 4));
        } else if (id == "data") {
            if (!format) return std::nullopt;
            clip.samples.resize(size / 2);
            for (size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = float(int16_t(uint16_t(GetLe(bytes, body + 2 * i, 2)))) / 32767.0f;
            return clip;
        }
        // Chunks are padded to even length, so a size of 5 advances 6 bytes.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace pb
