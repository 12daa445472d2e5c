/*
 * Renders a music loop into a buffer exactly one loop long. Each note takes a rendering of its
 * track's transposed instrument, made once per key, held length and variant, and adds it to the
 * buffer, wrapping at the end. Echo and reverb then run over the summed tracks, and levelling
 * comes last because it measures the finished loop.
 */
#include "engine/audio/Synth.h"

#include "engine/audio/Loudness.h"
#include "engine/audio/SynthBlocks.h"

#include <cmath>
#include <map>
#include <tuple>

namespace pb {
namespace {

// An endFrequency or endCutoff of 0 means "keep the start value", and scaling leaves it 0, so that
// meaning survives.
SoundRecipe Transposed(const SoundRecipe& recipe, float ratio) {
    SoundRecipe out = recipe;
    for (Voice& v : out.layers) {
        v.frequency *= ratio;
        v.endFrequency *= ratio;
        v.filter.cutoff *= ratio;
        v.filter.endCutoff *= ratio;
    }
    return out;
}

// Notes of one pitch and length share a rendering; instruments with noise or random pitch get a
// few variants so repeated hits do not sound stamped out.
int VariantCount(const SoundRecipe& instrument) {
    if (instrument.pitchVariation > 0) return 3;
    for (const Voice& v : instrument.layers)
        if (v.wave == Wave::WhiteNoise || v.wave == Wave::PinkNoise) return 3;
    return 1;
}

} // namespace

AudioClipData RenderLoop(const MusicLoop& loop, uint32_t seed) {
    const int rate = kAudioSampleRate;
    if (loop.stepCount() <= 0 || loop.tempo <= 0) return {{}, rate};
    const double framesPerStep = loop.stepSeconds() * rate;
    // Steps need not be whole frames, so rounding waits until the total. At tempo 110 and 44100 Hz
    // a step is 6013.64 frames: 128 steps make 769745, where rounding each step first would add
    // 47.
    const auto frames = size_t(std::llround(loop.stepCount() * framesPerStep));
    std::vector<float> out(frames);

    for (size_t t = 0; t < loop.tracks.size(); ++t) {
        const Track& track = loop.tracks[t];
        const uint32_t trackSeed = synth::DeriveSeed(seed, uint32_t(t));
        const int variants = VariantCount(track.instrument);
        std::map<std::tuple<int, int, int>, std::vector<float>> rendered;
        for (size_t n = 0; n < track.notes.size(); ++n) {
            const Note& note = track.notes[n];
            // Ringing instruments get 0 whatever the note's length, so their notes of one key can
            // share renderings.
            const int held = track.holdNotes ? std::max(note.length, 1) : 0;
            const int variant = int(n % size_t(variants));
            const auto key = std::make_tuple(note.key, held, variant);
            auto it = rendered.find(key);
            if (it == rendered.end()) {
                SoundRecipe instrument =
                    Transposed(track.instrument, std::exp2((note.key - track.rootKey) / 12.0f));
                if (held)
                    for (Voice& v : instrument.layers)
                        v.duration = float(held * loop.stepSeconds()) + v.envelope.release;
                const uint32_t noteSeed = synth::DeriveSeed(
                    synth::DeriveSeed(synth::DeriveSeed(trackSeed, uint32_t(note.key)), uint32_t(held)),
                    uint32_t(variant));
                it = rendered.emplace(key, Render(instrument, noteSeed).samples).first;
            }
            // Steps outside the loop wrap: in a 128-step loop, step 130 starts at step 2. The
            // remainder of a negative step is negative, so a whole loop is added to it.
            const long long start = std::llround(note.step * framesPerStep) % (long long)frames;
            size_t at = size_t(start < 0 ? start + (long long)frames : start);
            const float gain = track.gain * note.velocity;
            for (float s : it->second) {
                out[at] += s * gain;
                at = at + 1 == frames ? 0 : at + 1;
            }
        }
    }

    if (loop.echo.mix > 0 || loop.reverb.mix > 0) {
        // Run the effects over repeats of the loop until their tails have settled, then keep the
        // last repeat: it already carries the previous pass's tail into its start.
        const auto tail = size_t(std::ceil(double(synth::EffectTail(loop.echo, loop.reverb)) * rate));
        // Guarantees that the passes before the kept one outlast the tail: a 5 s tail on a 2 s
        // loop gives 4 repeats, so 6 s run first.
        const size_t repeats = 2 + tail / frames;
        std::vector<float> unrolled;
        unrolled.reserve(frames * repeats);
        for (size_t r = 0; r < repeats; ++r)
            unrolled.insert(unrolled.end(), out.begin(), out.end());
        synth::ApplyEcho(unrolled, loop.echo, rate);
        synth::ApplyReverb(unrolled, loop.reverb, rate);
        out.assign(unrolled.end() - long(frames), unrolled.end());
    }
    // The first value is the change in dB still needed: a target of -16 LUFS against a measured
    // -20 gives +4. Measuring as a loop counts the join as well.
    synth::Level(out, loop.loudness != 0 ? loop.loudness - float(measure::IntegratedLufs(out, rate, true)) : 0.0f, DbToGain(loop.peakDb),
                 loop.loudness != 0);
    return {std::move(out), rate};
}

} // namespace pb
