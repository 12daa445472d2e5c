/*
 * Writes clips with SaveWav and reads the result back through SDL to check its format, its samples
 * and the failure result.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace pb {
namespace {

TEST(SaveWav, WritesAFileSdlReadsBackSampleForSample) {
    AudioClipData clip;
    clip.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, 0.25f};
    const std::string path = ::testing::TempDir() + "pinbloom_savewav_test.wav";
    ASSERT_TRUE(SaveWav(clip, path));

    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    ASSERT_TRUE(SDL_LoadWAV(path.c_str(), &wav, &data, &bytes)) << SDL_GetError();
    EXPECT_EQ(wav.freq, kAudioSampleRate);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.format, AUDIO_S16LSB);
    // Two bytes for each 16-bit mono sample.
    ASSERT_EQ(bytes, clip.samples.size() * 2);
    const auto* pcm = reinterpret_cast<const int16_t*>(data);
    // Samples are limited to -1..1 and scaled by 32767, so 1.7 becomes 32767. 0.5 gives 16383.5,
    // and the tolerance of 1 accepts either rounding.
    const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767, 8192};
    for (size_t i = 0; i < clip.samples.size(); ++i)
        EXPECT_NEAR(pcm[i], expected[i], 1) << i;
    SDL_FreeWAV(data);
    std::remove(path.c_str());
}

TEST(SaveWav, FailsOnAnUnwritablePath) {
    EXPECT_FALSE(SaveWav(AudioClipData{{0.1f}}, "/nonexistent-dir/x.wav"));
}

} // namespace
} // namespace pb
