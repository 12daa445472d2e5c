#pragma once
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pb {

enum class Wave { Sine, Triangle, Square, Saw, WhiteNoise, PinkNoise };
enum class Sweep { Linear, Exponential };
enum class EnvelopeShape { Adsr, Decay };
enum class FilterType { None, LowPass, HighPass, BandPass };

/// Loudness over a layer's life. Every shape reaches silence exactly at the layer's end.
struct Envelope {
    EnvelopeShape shape = EnvelopeShape::Adsr;
    float attack = 0.005f; ///< seconds to full level (at least half a millisecond: no clicks)
    float decay = 0.1f;    ///< Adsr: seconds down to `sustain`; Decay: seconds to fall by 60 dB
    float sustain = 0.7f;  ///< Adsr only: level held until the release
    float release = 0.05f; ///< seconds of fade ending at the layer's end
};

/// Attack, decay, sustain level, release.
Envelope Adsr(float attack, float decay, float sustain, float release);
/// A struck or plucked sound: quick attack, then an exponential fall of 60 dB in `decay60` seconds.
Envelope Pluck(float attack, float decay60, float release = 0.01f);

struct Filter {
    FilterType type = FilterType::None;
    float cutoff = 2000;    ///< Hz; the centre for BandPass
    float endCutoff = 0;    ///< Hz reached at the layer's end (exponential glide); 0 keeps `cutoff`
    float resonance = 0.7f; ///< BandPass Q
    int poles = 1;          ///< LowPass / HighPass: cascaded one-pole stages, 1..4
};

/// Periodic pitch wobble that fades in after `delay` seconds.
struct Vibrato {
    float rate = 0;  ///< Hz
    float depth = 0; ///< semitones
    float delay = 0;
};

/// The pitch starts `semitones` away and settles on the layer's pitch within `time` seconds.
struct PitchBend {
    float semitones = 0;
    float time = 0.05f;
};

/// Phase modulation by a sine at `ratio` times the layer's pitch: bells, glass, marimba.
struct PhaseMod {
    float ratio = 0;
    float index = 0; ///< modulation depth in radians
    float decay = 0; ///< seconds for the depth to fall to 1/e; 0 holds it
};

/// One layer of a sound.
struct Voice {
    Wave wave = Wave::Sine;
    float frequency = 440;  ///< Hz at the start (ignored by noise)
    float endFrequency = 0; ///< Hz at the end of the sweep; 0 keeps `frequency`
    Sweep sweep = Sweep::Exponential;
    float sweepTime = 0;     ///< seconds the sweep takes; 0 spans the whole layer
    float pulseWidth = 0.5f; ///< Square only: fraction of the cycle that is high
    float duration = 0.2f;   ///< seconds, release included
    float delay = 0;         ///< seconds from the start of the sound
    float gain = 1;
    Envelope envelope;
    Filter filter;
    Vibrato vibrato;
    PitchBend bend;
    PhaseMod fm;
};

/// Feedback delay: each repeat is `feedback` times the last and a little duller.
struct Echo {
    float delay = 0.15f; ///< seconds
    float feedback = 0.3f;
    float mix = 0;        ///< 0 turns it off
    float damping = 0.4f; ///< 0..1: high frequencies lost per repeat
};

/// A small room: parallel damped combs and two all-passes.
struct Reverb {
    float mix = 0;        ///< 0 turns it off
    float size = 0.5f;    ///< 0..1: tail length
    float damping = 0.5f; ///< 0..1
};

/// Declarative description of one sound effect.
struct SoundRecipe {
    std::string name;
    std::vector<Voice> layers;
    Echo echo;
    Reverb reverb;
    float drive = 0;          ///< soft-clip saturation before the final level; 0 stays clean
    float peakDb = -3;        ///< the rendered peak, dBFS; with `loudness`, the most it may reach
    /// The rendered level as loudness instead of peak: the loudest 400 ms, LUFS
    /// (measure::MomentaryMaxLufs), unless that would take the peak past `peakDb`; 0 levels
    /// by `peakDb` alone. Sounds of one kind given one loudness sit together in a mix however
    /// their peaks differ.
    float loudness = 0;
    float pitchVariation = 0; ///< semitones: each seed picks a pitch within ±this for all layers
    float fadeIn = 0;         ///< seconds
    float fadeOut = 0.005f;   ///< seconds at the very end (at least one sample, so the clip ends silent)
};

/// Renders the recipe: layers mixed at their delays, effects with their tails, then level.
/// The same recipe and seed give the same samples.
AudioClipData Render(const SoundRecipe& recipe, uint32_t seed);
/// Seconds Render makes before the silent end of the tails is cut: the most it can last,
/// known without rendering (a silent device plays clips for this long).
float NominalLength(const SoundRecipe& recipe);

/// A note of a sequencer track, on the loop's step grid.
struct Note {
    int step = 0;   ///< grid step where it starts
    int key = 69;   ///< MIDI key (69 = A4)
    int length = 1; ///< steps; only held instruments use it
    float velocity = 1;
};

struct Track {
    std::string name;
    /// Played transposed from `rootKey` to each note's key (pitches and filter cutoffs alike).
    SoundRecipe instrument;
    int rootKey = 69;
    std::vector<Note> notes;
    float gain = 1;
    /// Held instruments (pads) last for the note's length plus their release; others ring out.
    bool holdNotes = false;
};

/// A music loop: notes on a grid of steps, rendered so that its end flows into its start.
struct MusicLoop {
    std::string name;
    float tempo = 100; ///< beats per minute
    int bars = 8;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    std::vector<Track> tracks;
    Echo echo;
    Reverb reverb;
    float peakDb = -3;
    /// The loop's level as integrated loudness (measure::IntegratedLufs), LUFS, unless that
    /// would take the peak past `peakDb`; 0 levels by `peakDb` alone.
    float loudness = 0;

    int stepCount() const { return bars * beatsPerBar * stepsPerBeat; }
    double stepSeconds() const { return 60.0 / (double(tempo) * stepsPerBeat); }
    double seconds() const { return stepCount() * stepSeconds(); }
};

/// Renders exactly one loop length; tails that run past the end sound again at the start.
AudioClipData RenderLoop(const MusicLoop& loop, uint32_t seed);

/// Hz of a MIDI key (equal temperament, A4 = 440 Hz).
float KeyToHz(float key);
/// Linear gain of a level in dB.
float DbToGain(float db);

} // namespace pb
