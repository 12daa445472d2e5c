#include "engine/audio/Synth.h"

#include "engine/audio/Loudness.h"
#include "engine/audio/SynthBlocks.h"

#include <algorithm>
#include <cmath>

namespace pb {

Envelope Adsr(float attack, float decay, float sustain, float release) {
    return {EnvelopeShape::Adsr, attack, decay, sustain, release};
}

Envelope Pluck(float attack, float decay60, float release) {
    return {EnvelopeShape::Decay, attack, decay60, 0.0f, release};
}

float KeyToHz(float key) {
    return 440.0f * std::exp2((key - 69.0f) / 12.0f);
}

float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

namespace {

// The dry length is the latest layer end, not the sum of durations. A negative delay counts as
// zero, as it does in Render.
size_t UncutFrames(const SoundRecipe& recipe, int rate) {
    size_t dryFrames = 0;
    for (const Voice& v : recipe.layers)
        dryFrames =
            std::max(dryFrames, size_t(std::ceil(double(std::max(v.delay, 0.0f) + v.duration) * rate)));
    return dryFrames + size_t(std::ceil(double(synth::EffectTail(recipe.echo, recipe.reverb)) * rate));
}

} // namespace

float NominalLength(const SoundRecipe& recipe) {
    return float(double(UncutFrames(recipe, kAudioSampleRate)) / kAudioSampleRate);
}

AudioClipData Render(const SoundRecipe& recipe, uint32_t seed) {
    const int rate = kAudioSampleRate;
    // Stream numbers: one per layer, and the last one for choices about the whole sound.
    synth::Rng whole(synth::DeriveSeed(seed, 0xFFFFFFFFu));
    const float pitchRatio =
        recipe.pitchVariation > 0 ? std::exp2(whole.Bipolar() * recipe.pitchVariation / 12.0f) : 1.0f;

    std::vector<float> mix(UncutFrames(recipe, rate));
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const Voice& v = recipe.layers[i];
        synth::MixInto(mix, synth::RenderVoice(v, synth::DeriveSeed(seed, uint32_t(i)), pitchRatio, rate),
                       size_t(std::lround(double(std::max(v.delay, 0.0f)) * rate)));
    }
    synth::ApplyEcho(mix, recipe.echo, rate);
    synth::ApplyReverb(mix, recipe.reverb, rate);

    // Effect tails are sized generously; what falls under -80 dB is cut.
    const float floor = synth::Peak(mix) * 1e-4f;
    size_t end = mix.size();
    while (end > 0 && std::fabs(mix[end - 1]) <= floor)
        --end;
    mix.resize(end);

    synth::Normalize(mix, 1.0f);
    synth::SoftClip(mix, recipe.drive);
    // A sound that does not swing evenly about zero (a low sweep, a lone half-wave) would sit
    // off centre and thump when it starts and stops.
    synth::RemoveDc(mix, rate);
    synth::FadeIn(mix, size_t(std::max(0.0f, recipe.fadeIn) * rate));
    synth::FadeOut(mix, std::max<size_t>(1, size_t(std::max(0.0f, recipe.fadeOut) * rate)));
    synth::Level(mix, recipe.loudness != 0 ? recipe.loudness - float(measure::MomentaryMaxLufs(mix, rate)) : 0.0f, DbToGain(recipe.peakDb),
                 recipe.loudness != 0);
    return {std::move(mix), rate};
}

} // namespace pb
