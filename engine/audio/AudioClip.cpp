/*
 * Writes float samples as a WAV file, header first, building each number byte by byte so the
 * host's byte order does not matter.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace pb {
namespace {

void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xff));
}

} // namespace

bool SaveWav(const AudioClipData& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    const uint32_t rate = uint32_t(clip.sampleRate);
    out.write("RIFF", 4);
    // Counts the bytes after this field: 100 samples give 200 data bytes, so 236 here.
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
        // Full scale maps to 32767 both ways, so -1 becomes -32767.
        PutLe(out, uint32_t(uint16_t(int16_t(std::lround(clamped * 32767.0f)))), 2);
    }
    // Stream errors stick, so one check covers every write.
    return bool(out);
}

} // namespace pb
