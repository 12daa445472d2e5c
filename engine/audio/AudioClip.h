#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pb {

/// Rate of every clip the synthesiser makes; devices convert on upload when theirs differs.
inline constexpr int kAudioSampleRate = 44100;

/// Mono PCM in [-1, 1].
struct AudioClipData {
    std::vector<float> samples;
    int sampleRate = kAudioSampleRate;

    size_t frameCount() const { return samples.size(); }
    /// Length in seconds.
    float duration() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

/// Writes a 16-bit mono WAV file (for listening to generated sounds); false when it cannot write.
bool SaveWav(const AudioClipData& clip, const std::string& path);
/// Reads a 16-bit mono PCM WAV file as SaveWav writes it; nothing for any other file.
std::optional<AudioClipData> LoadWav(const std::string& path);

} // namespace pb
