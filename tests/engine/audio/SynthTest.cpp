/*
 * Checks the synthesiser from single blocks up to whole recipes by measuring what it renders: RMS
 * for level, upward zero crossings for pitch, the peak for the target level. SineVoice supplies a
 * steady tone for the pitch and filter checks, LoudStack a dense recipe for the level checks.
 * Envelopes, recipes and filters run as named case tables. Echo and reverb are also fed a single
 * impulse, so that their output can be read off directly.
 */
#include "engine/audio/Synth.h"
#include "engine/audio/SynthBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pb {
namespace {

constexpr int kRate = kAudioSampleRate;

float Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    // The default range covers the whole clip because `to` is cut to its size; an empty range
    // gives 0 instead of dividing by zero.
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return float(std::sqrt(sum / double(to - from)));
}

// Upward zero crossings per second in [from, to): the pitch of a clean tone.
float CrossingsPerSecond(const std::vector<float>& s, size_t from, size_t to) {
    // Only whole crossings count, so the resolution is kRate / (to - from): over a tenth of a
    // second one crossing more or less moves the result by 10 Hz.
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        n += s[i - 1] < 0 && s[i] >= 0;
    return float(n) * kRate / float(to - from);
}

// Full sustain with 1 ms attack and release keeps the level flat almost from end to end, so a
// measurement inside the voice sees the tone and not its envelope.
Voice SineVoice(float hz, float duration) {
    Voice v;
    v.frequency = hz;
    v.duration = duration;
    v.envelope = Adsr(0.001f, 0.01f, 1, 0.001f);
    return v;
}

struct EnvelopeCase {
    const char* name;
    Envelope envelope;
    float duration;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const EnvelopeCase& c, std::ostream* os) {
    *os << c.name;
}

class EnvelopeEnds : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeEnds, StaysInRangeAndReachesSilenceAtTheEnd) {
    const auto& c = GetParam();
    float highest = 0;
    // Runs ten samples past the end, so silence is checked after the duration as well as at it.
    for (int i = 0; i <= int(c.duration * kRate) + 10; ++i) {
        const float t = float(i) / kRate;
        const float level = synth::EnvelopeLevel(c.envelope, t, c.duration);
        ASSERT_GE(level, 0.0f) << "t=" << t;
        ASSERT_LE(level, 1.0f) << "t=" << t;
        highest = std::max(highest, level);
        if (t >= c.duration) {
            EXPECT_EQ(level, 0.0f) << "t=" << t;
        }
    }
    EXPECT_GT(highest, 0.05f);
    // One sample before the end the level must already be nearly 0, or the cut would click. This
    // holds even where the shape is longer than the sound, as with a 1 s release in a 0.2 s voice.
    EXPECT_LT(synth::EnvelopeLevel(c.envelope, c.duration - 1.0f / kRate, c.duration), 1e-3f);
    EXPECT_EQ(synth::EnvelopeLevel(c.envelope, 0, c.duration), 0.0f) << "an instant start would click";

    // The same promise checked on rendered audio, which fails if the voice does not apply the
    // envelope down to its last sample.
    Voice v = SineVoice(330, c.duration);
    v.envelope = c.envelope;
    const auto samples = synth::RenderVoice(v, 1);
    ASSERT_FALSE(samples.empty());
    EXPECT_LT(std::fabs(samples.back()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EnvelopeEnds,
    ::testing::Values(EnvelopeCase{"adsr", Adsr(0.01f, 0.1f, 0.6f, 0.1f), 0.5f},
                      EnvelopeCase{"pluck_rings_past_its_end", Pluck(0.001f, 2.0f), 0.3f},
                      EnvelopeCase{"release_longer_than_sound", Adsr(0.01f, 0.05f, 0.8f, 1.0f), 0.2f},
                      EnvelopeCase{"zero_attack_and_release", Adsr(0, 0.05f, 0.5f, 0), 0.1f},
                      EnvelopeCase{"sustain_full", Adsr(0.02f, 0.02f, 1.0f, 0.05f), 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

// Noise, a gliding filter, pitch variation and reverb are used together, so state carried over
// from one render to the next in any of them would show. The samples are compared exactly, with no
// tolerance.
TEST(Synth, RenderIsDeterministicForASeedAndNoiseDependsOnIt) {
    SoundRecipe r;
    r.layers.push_back(SineVoice(500, 0.2f));
    Voice noise;
    noise.wave = Wave::PinkNoise;
    noise.duration = 0.2f;
    noise.filter = {FilterType::BandPass, 1200, 300, 2};
    r.layers.push_back(noise);
    r.pitchVariation = 2;
    r.reverb = {0.2f, 0.5f, 0.5f};

    const AudioClipData a = Render(r, 42);
    const AudioClipData b = Render(r, 42);
    const AudioClipData c = Render(r, 43);
    ASSERT_FALSE(a.samples.empty());
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);

    // Without noise or pitch variation the seed makes no difference.
    SoundRecipe tonal;
    tonal.layers.push_back(SineVoice(500, 0.2f));
    EXPECT_EQ(Render(tonal, 1).samples, Render(tonal, 99).samples);
}

struct LevelCase {
    const char* name;
    SoundRecipe recipe;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

// Six voices, saw and square in turn, from 110 to 660 Hz, each starting 10 ms after the last. With
// a gain of 3 each, their sum can't meet the peak checks unless Render scales it.
SoundRecipe LoudStack(float drive, Echo echo = {}, Reverb reverb = {}) {
    SoundRecipe r;
    for (int i = 0; i < 6; ++i) {
        Voice v;
        v.wave = i % 2 ? Wave::Square : Wave::Saw;
        v.frequency = 110.0f * float(i + 1);
        v.gain = 3;
        v.duration = 0.3f;
        v.delay = 0.01f * float(i);
        r.layers.push_back(v);
    }
    r.drive = drive;
    r.echo = echo;
    r.reverb = reverb;
    return r;
}

class RenderLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RenderLevel, PeakSitsAtTheTargetAndTheClipEndsSilent) {
    const SoundRecipe& r = GetParam().recipe;
    const AudioClipData clip = Render(r, 7);
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_EQ(clip.sampleRate, kRate);
    // Taken from the recipe, so each case is held to its own level: -12 dB is about 0.25 of full
    // scale.
    const float target = DbToGain(r.peakDb);
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        ASSERT_TRUE(std::isfinite(clip.samples[i])) << i;
        ASSERT_LE(std::fabs(clip.samples[i]), target * 1.0001f) << i;
    }
    // The loop above only bounds the peak from above; this makes a clip that is too quiet fail as
    // well.
    EXPECT_NEAR(synth::Peak(clip.samples), target, target * 1e-3f);
    // Exactly 0, since any step left at the end would be heard as a click when playback stops.
    EXPECT_EQ(clip.samples.back(), 0.0f);
    // A silent device plays the clip for its nominal length: never shorter than the real one.
    EXPECT_GE(NominalLength(r), clip.duration());
    EXPECT_LT(NominalLength(r), clip.duration() + 6.0f) << "bounded by the effect tails";
    if (r.fadeIn > 0) {
        EXPECT_EQ(clip.samples.front(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Recipes, RenderLevel,
                         ::testing::Values(LevelCase{"clean", LoudStack(0)},
                                           LevelCase{"driven", LoudStack(1)},
                                           LevelCase{"echo", LoudStack(0, {0.1f, 0.9f, 0.8f, 0.2f})},
                                           LevelCase{"reverb", LoudStack(0.3f, {}, {0.6f, 1.0f, 0.1f})},
                                           LevelCase{"quiet_target_and_fade_in",
                                                     [] {
                                                         // The lambda is called on the spot because peakDb
                                                         // and fadeIn are not parameters of LoudStack and
                                                         // must be set on a finished recipe.
                                                         SoundRecipe r = LoudStack(0);
                                                         r.peakDb = -12;
                                                         r.fadeIn = 0.02f;
                                                         return r;
                                                     }()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, DriveRoundsPeaksInsteadOfOnlyScaling) {
    const AudioClipData clean = Render(LoudStack(0), 1);
    const AudioClipData driven = Render(LoudStack(1), 1);
    ASSERT_EQ(clean.samples.size(), driven.samples.size());
    // Same peak, so a lower crest factor means the peaks were softened.
    EXPECT_GT(Rms(driven.samples), Rms(clean.samples) * 1.2f);
}

TEST(Synth, EffectTailsAreRenderedNotCutOff) {
    SoundRecipe r;
    r.layers.push_back(SineVoice(440, 0.05f));
    const size_t dry = Render(r, 1).samples.size();
    r.echo = {0.2f, 0.5f, 0.5f, 0.0f};
    const AudioClipData wet = Render(r, 1);
    // Repeats at 0.2 s, 0.4 s, 0.6 s, ... each half the last: several must survive.
    EXPECT_GT(wet.samples.size(), dry + size_t(0.6 * kRate));
    // Start of the third repeat, 3 x 0.2 s. It has a quarter of the first repeat's level, and the
    // window is as long as the 0.05 s tone, so a tail cut short would read near 0.
    const size_t third = size_t(0.6 * kRate);
    EXPECT_GT(Rms(wet.samples, third, third + size_t(0.05 * kRate)), 0.02f);
}

TEST(Synth, EmptyRecipesRenderNothing) {
    EXPECT_TRUE(Render(SoundRecipe{}, 1).samples.empty());
    SoundRecipe r;
    // Having a layer is not enough: a voice of zero length must give an empty clip too.
    r.layers.push_back(SineVoice(440, 0));
    EXPECT_TRUE(Render(r, 1).samples.empty());
}

TEST(SynthBlocks, SweepsMoveThePitchTheRightWay) {
    for (Sweep sweep : {Sweep::Linear, Sweep::Exponential}) {
        Voice v = SineVoice(200, 1.0f);
        v.endFrequency = 800;
        v.sweep = sweep;
        const auto s = synth::RenderVoice(v, 1);
        const size_t tenth = s.size() / 10;
        // The centres are the linear sweep's averages: 200 to 260 Hz over the first tenth gives
        // 230, 740 to 800 Hz over the last gives 770. The exponential sweep averages about 215 and
        // 747 there, so the tolerances take in both.
        EXPECT_NEAR(CrossingsPerSecond(s, 0, tenth), 230, 40);
        EXPECT_NEAR(CrossingsPerSecond(s, s.size() - tenth, s.size()), 770, 60);
        // Halfway an exponential sweep is at the geometric mean, a linear one at the average.
        const float mid = CrossingsPerSecond(s, s.size() / 2 - tenth / 2, s.size() / 2 + tenth / 2);
        // The average is (200 + 800) / 2 = 500 and the geometric mean is sqrt(200 x 800) = 400; a
        // tolerance of 40 keeps the two sweeps apart.
        EXPECT_NEAR(mid, sweep == Sweep::Linear ? 500 : 400, 40);
    }
}

TEST(SynthBlocks, PitchBendSettlesOnTheWrittenPitch) {
    Voice v = SineVoice(440, 0.5f);
    v.bend = {12, 0.05f};
    const auto s = synth::RenderVoice(v, 1);
    // In a 20 ms window one crossing is worth 50 Hz, so the bend is only checked against a loose
    // lower bound. The later 0.3 s window resolves about 3 Hz and can hold the settled pitch to
    // within 10.
    EXPECT_GT(CrossingsPerSecond(s, 0, size_t(0.02 * kRate)), 550);
    EXPECT_NEAR(CrossingsPerSecond(s, size_t(0.2 * kRate), size_t(0.5 * kRate)), 440, 10);
}

TEST(SynthBlocks, OscillatorsHoldTheirPitch) {
    for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
        synth::Oscillator osc(wave, 1, 0.5f);
        // One second of samples, so the crossing count is the frequency in hertz.
        std::vector<float> s(kRate);
        for (float& x : s)
            x = osc.Next(441);
        EXPECT_NEAR(CrossingsPerSecond(s, 0, s.size()), 441, 2) << int(wave);
        // The limit lies a little above 1 to leave room for overshoot at the steep edges of square
        // and saw.
        EXPECT_LE(synth::Peak(s), 1.1f) << int(wave);
    }
}

struct FilterCase {
    const char* name;
    Filter filter;
    float toneHz;
    float minGain;
    float maxGain;
};
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class FilterResponse : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterResponse, PassesAndStopsTheRightBand) {
    const auto& c = GetParam();
    Voice dry = SineVoice(c.toneHz, 0.5f);
    // A copy that differs in the filter alone and renders with the same seed, so the ratio of the
    // two RMS values is the filter's gain at toneHz.
    Voice wet = dry;
    wet.filter = c.filter;
    const auto a = synth::RenderVoice(dry, 1);
    const auto b = synth::RenderVoice(wet, 1);
    // Leaves out 0.1 s at both ends, where the filter is still settling or the envelope moves; the
    // middle 0.3 s is compared.
    const size_t settle = size_t(0.1 * kRate);
    const float gain = Rms(b, settle, b.size() - settle) / Rms(a, settle, a.size() - settle);
    EXPECT_GE(gain, c.minGain);
    EXPECT_LE(gain, c.maxGain);
}

// Cases that should stop the tone have a lower bound of 0 and are judged by the upper one. In the
// last case the cutoff glides from 15000 to 200 Hz and passes the 5000 Hz tone on the way, so the
// gain mixes open and closed stretches and the bound is a loose 0.5.
INSTANTIATE_TEST_SUITE_P(
    Types, FilterResponse,
    ::testing::Values(
        FilterCase{"lowpass_passes_low", {FilterType::LowPass, 2000}, 100, 0.95f, 1.01f},
        FilterCase{"lowpass_stops_high", {FilterType::LowPass, 500}, 8000, 0, 0.1f},
        FilterCase{"lowpass_poles_steepen", {FilterType::LowPass, 500, 0, 0.7f, 3}, 4000, 0, 0.01f},
        FilterCase{"highpass_passes_high", {FilterType::HighPass, 200}, 6000, 0.95f, 1.01f},
        FilterCase{"highpass_stops_low", {FilterType::HighPass, 2000}, 100, 0, 0.1f},
        FilterCase{"bandpass_unity_at_centre", {FilterType::BandPass, 1000, 0, 4}, 1000, 0.9f, 1.05f},
        FilterCase{"bandpass_stops_below", {FilterType::BandPass, 1000, 0, 4}, 250, 0, 0.1f},
        FilterCase{"bandpass_stops_above", {FilterType::BandPass, 1000, 0, 4}, 4000, 0, 0.1f},
        FilterCase{"cutoff_glide_ends_closed", {FilterType::LowPass, 15000, 200, 0.7f, 2}, 5000, 0, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynthBlocks, EchoRepeatsDecayByTheFeedback) {
    const size_t d = size_t(0.1 * kRate);
    std::vector<float> s(4 * d + 10);
    // With a lone 1 as input, each repeat's sample value is its gain: 1, 0.5 and 0.25 after one,
    // two and three delays, and about 0 halfway to the first.
    s[0] = 1;
    synth::ApplyEcho(s, {0.1f, 0.5f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(s[0], 1);
    EXPECT_NEAR(s[d], 1.0f, 1e-5f);
    EXPECT_NEAR(s[2 * d], 0.5f, 1e-5f);
    EXPECT_NEAR(s[3 * d], 0.25f, 1e-5f);
    EXPECT_NEAR(s[d / 2], 0, 1e-6f);
}

TEST(SynthBlocks, ReverbDiesWithinItsAnnouncedTail) {
    const Reverb reverb{1.0f, 1.0f, 0.0f};
    const float tail = synth::EffectTail({}, reverb);
    // Half a second longer than the announced tail, so there is something left to measure after
    // it.
    std::vector<float> s(size_t((tail + 0.5f) * kRate));
    s[0] = 1;
    synth::ApplyReverb(s, reverb);
    const size_t end = size_t(tail * kRate);
    // Starts at sample 1 to leave out the impulse itself, which would raise the reference level.
    const float early = Rms(s, 1, size_t(0.1 * kRate));
    ASSERT_GT(early, 0);
    // A thousandth of the early RMS is 60 dB down, the customary mark for a reverb that has died
    // away.
    EXPECT_LT(Rms(s, end, s.size()), early * 1e-3f);
}

} // namespace
} // namespace pb
