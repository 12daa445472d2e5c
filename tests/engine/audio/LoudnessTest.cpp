// The meter against signals whose measures are known: BS.1770 reads a full-scale 997 Hz sine as
// -3.01 LUFS, a sine sampled at its quarter-period points hides its peak between samples.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Loudness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

using namespace pb;

std::vector<float> Sine(double hz, double amplitude, double seconds, double phase = 0, double offset = 0) {
    std::vector<float> s(size_t(seconds * kAudioSampleRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(offset + amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / kAudioSampleRate + phase));
    return s;
}

TEST(Loudness, ASineReadsAsTheStandardSays) {
    for (double db : {0.0, -20.0, -40.0}) {
        const std::vector<float> s = Sine(997, std::pow(10.0, db / 20), 5);
        EXPECT_NEAR(measure::IntegratedLufs(s, kAudioSampleRate), db - 3.01, 0.1) << db;
        EXPECT_NEAR(measure::MomentaryMaxLufs(s, kAudioSampleRate), db - 3.01, 0.1) << db;
    }
    // K-weighting: the same level at 100 Hz reads lower, at 4 kHz higher (the head's shelf).
    const double low = measure::IntegratedLufs(Sine(100, 0.1, 5), kAudioSampleRate);
    const double high = measure::IntegratedLufs(Sine(4000, 0.1, 5), kAudioSampleRate);
    EXPECT_LT(low, -23.01 - 0.3);
    EXPECT_GT(high, -23.01 + 2.0);
}

TEST(Loudness, GatingLeavesSilenceOutAndAShortSoundFillsItsWindow) {
    std::vector<float> s = Sine(997, 0.1, 2);
    s.resize(s.size() * 5, 0.0f); // two seconds of tone, eight of silence
    // The silent blocks fall under the absolute gate; of the 20 blocks left, 17 hold tone only
    // and three straddle its end (3/4, 1/2 and 1/4 full), all above the relative gate.
    EXPECT_NEAR(measure::IntegratedLufs(s, kAudioSampleRate), -23.01 + 10 * std::log10(18.5 / 20), 0.05);
    // 100 ms of tone in a 400 ms window: a quarter of the power, 6 LU under the steady tone.
    EXPECT_NEAR(measure::MomentaryMaxLufs(Sine(997, 0.1, 0.1), kAudioSampleRate), -23.01 - 6.02, 0.3);
    EXPECT_TRUE(std::isinf(measure::IntegratedLufs(std::vector<float>(44100, 0.0f), kAudioSampleRate)));
}

TEST(Loudness, TruePeakFindsThePeakBetweenSamples) {
    // A quarter of the sample rate, 45 degrees off: every sample lands at 0.707 of the crest.
    const std::vector<float> s = Sine(kAudioSampleRate / 4.0, 0.5, 1, std::numbers::pi / 4);
    EXPECT_NEAR(measure::SamplePeakDb(s), 20 * std::log10(0.5) - 3.01, 0.05);
    EXPECT_NEAR(measure::TruePeakDb(s), 20 * std::log10(0.5), 0.3);
    const std::vector<float> plain = Sine(997, 0.5, 1);
    EXPECT_NEAR(measure::TruePeakDb(plain), measure::SamplePeakDb(plain), 0.05);
}

TEST(Loudness, DcOffsetIsTheMeanAndALoopJoinShowsItsClick) {
    EXPECT_NEAR(measure::DcOffset(Sine(441, 0.3, 1, 0, 0.05)), 0.05, 1e-4);
    EXPECT_NEAR(measure::DcOffset(Sine(441, 0.3, 1)), 0.0, 1e-4);

    // 441 Hz fits 441 whole periods in a second: the end flows into the start.
    EXPECT_LE(measure::LoopJoinBend(Sine(441, 0.3, 1)), 1.0);
    // 441.37 Hz does not: the waveform jumps where the loop comes round.
    EXPECT_GT(measure::LoopJoinBend(Sine(441.37, 0.3, 1)), 10.0);
}

TEST(Loudness, AWavFileReadsBackAsWritten) {
    AudioClipData clip{Sine(441, 0.5, 0.25), kAudioSampleRate};
    const std::string path = ::testing::TempDir() + "/loudness_roundtrip.wav";
    ASSERT_TRUE(SaveWav(clip, path));
    const std::optional<AudioClipData> back = LoadWav(path);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->samples.size(), clip.samples.size());
    EXPECT_EQ(back->sampleRate, kAudioSampleRate);
    for (size_t i = 0; i < clip.samples.size(); i += 97)
        EXPECT_NEAR(back->samples[i], clip.samples[i], 1.0 / 32767);
    EXPECT_FALSE(LoadWav(::testing::TempDir() + "/no_such_file.wav").has_value());
}

} // namespace
