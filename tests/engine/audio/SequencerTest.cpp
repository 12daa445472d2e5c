#include "engine/audio/Synth.h"
#include "engine/audio/SynthBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pb {
namespace {

constexpr int kSequencerRate = kAudioSampleRate;

// 105 beats per minute in sixteenths: exactly 6300 samples a step, so shifts are whole samples.
MusicLoop OneNoteLoop(int step, int length, bool hold, Reverb reverb = {}) {
    MusicLoop loop;
    loop.tempo = 105;
    loop.bars = 1;
    Track t;
    Voice v;
    v.wave = Wave::Triangle;
    v.frequency = 440;
    v.duration = 0.5f;
    v.envelope = Adsr(0.05f, 0.1f, 0.7f, 0.4f);
    t.instrument.layers.push_back(v);
    t.holdNotes = hold;
    t.notes.push_back({step, 69, length, 1});
    loop.tracks.push_back(t);
    loop.reverb = reverb;
    return loop;
}

float RmsOf(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return float(std::sqrt(sum / double(to - from)));
}

TEST(Sequencer, LoopIsExactlyItsBarsLong) {
    const MusicLoop loop = OneNoteLoop(0, 1, false);
    const AudioClipData clip = RenderLoop(loop, 1);
    EXPECT_EQ(clip.samples.size(), size_t(16 * 6300));
    EXPECT_NEAR(clip.duration(), loop.seconds(), 1e-4);
}

struct SeamCase {
    const char* name;
    Reverb reverb;
};
void PrintTo(const SeamCase& c, std::ostream* os) {
    *os << c.name;
}

class LoopSeam : public ::testing::TestWithParam<SeamCase> {};

// A seamless loop is periodic: moving a note along the grid only rotates the loop, even when the
// note (or the reverb) rings across the end and back in at the start.
TEST_P(LoopSeam, MovingANoteRotatesTheLoop) {
    const Reverb reverb = GetParam().reverb;
    const AudioClipData first = RenderLoop(OneNoteLoop(0, 6, true, reverb), 3);
    const AudioClipData shifted = RenderLoop(OneNoteLoop(13, 6, true, reverb), 3);
    ASSERT_EQ(first.samples.size(), shifted.samples.size());
    const size_t n = first.samples.size();
    const size_t shift = 13 * 6300;
    float worst = 0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(shifted.samples[(i + shift) % n] - first.samples[i]));
    EXPECT_LT(worst, 2e-3f);
    // The shifted note's tail really did wrap: the loop's start is not silent.
    EXPECT_GT(RmsOf(shifted.samples, 0, 2000), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Effects, LoopSeam,
                         ::testing::Values(SeamCase{"dry", {}}, SeamCase{"reverb", {0.5f, 0.9f, 0.3f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sequencer, HeldNotesLastTheirLengthAndOthersRingOut) {
    const size_t step = 6300;
    const float release = 0.4f;
    const auto shortHeld = RenderLoop(OneNoteLoop(0, 2, true), 1).samples;
    const auto longHeld = RenderLoop(OneNoteLoop(0, 8, true), 1).samples;
    // Past 2 steps plus the release the short note is silent; the long one still sounds.
    const size_t from = 2 * step + size_t(release * kSequencerRate) + 100;
    const size_t to = 8 * step;
    EXPECT_LT(RmsOf(shortHeld, from, to), 1e-4f);
    EXPECT_GT(RmsOf(longHeld, from, to), 0.1f);
    // An instrument that is not held plays its own duration whatever the note length says.
    EXPECT_EQ(RenderLoop(OneNoteLoop(0, 2, false), 1).samples,
              RenderLoop(OneNoteLoop(0, 8, false), 1).samples);
}

TEST(Sequencer, NotesAreTransposedFromTheRootKey) {
    MusicLoop loop = OneNoteLoop(0, 12, true);
    loop.tracks[0].instrument.layers[0].wave = Wave::Sine;
    loop.tracks[0].notes[0].key = 81;
    const auto s = RenderLoop(loop, 1).samples;
    int crossings = 0;
    const size_t from = 6300, to = 6300 * 10;
    for (size_t i = from + 1; i < to; ++i)
        crossings += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(float(crossings) * kSequencerRate / float(to - from), 880, 5);
}

TEST(Sequencer, SameSeedSameLoop) {
    MusicLoop loop = OneNoteLoop(0, 4, true, {0.3f, 0.5f, 0.5f});
    Voice noise;
    noise.wave = Wave::WhiteNoise;
    noise.duration = 0.05f;
    loop.tracks[0].instrument.layers.push_back(noise);
    EXPECT_EQ(RenderLoop(loop, 5).samples, RenderLoop(loop, 5).samples);
    EXPECT_NE(RenderLoop(loop, 5).samples, RenderLoop(loop, 6).samples);
}

TEST(Sequencer, DegenerateLoopsRenderNothing) {
    MusicLoop loop = OneNoteLoop(0, 1, false);
    loop.bars = 0;
    EXPECT_TRUE(RenderLoop(loop, 1).samples.empty());
    loop.bars = 1;
    loop.tempo = 0;
    EXPECT_TRUE(RenderLoop(loop, 1).samples.empty());
}

} // namespace
} // namespace pb
