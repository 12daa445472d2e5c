#pragma once
#include "engine/audio/Synth.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// The building blocks Render and RenderLoop are made of, for tools that shape sound by hand.
namespace pb::synth {

/// Small deterministic generator (splitmix64).
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    /// Uniform in [0, 1).
    float Uniform() { return float(Next() >> 40) * (1.0f / 16777216.0f); }
    /// Uniform in [-1, 1).
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }

  private:
    uint64_t state_;
};

/// Mixes a seed and a stream number into an independent seed.
uint32_t DeriveSeed(uint32_t seed, uint32_t stream);

/// Band-limited oscillator (PolyBLEP edges on square and saw, so high notes stay smooth).
class Oscillator {
  public:
    Oscillator(Wave wave, uint32_t seed, float pulseWidth = 0.5f, int sampleRate = kAudioSampleRate);
    /// One sample at `frequency` Hz; `phaseOffset` (cycles) shifts the waveform for phase modulation.
    float Next(float frequency, float phaseOffset = 0);

  private:
    Wave wave_;
    float pulseWidth_;
    float sampleRate_;
    double phase_ = 0;
    Rng rng_;
    float pink_[7] = {};
};

/// Frequency at `u` (0..1) of a sweep from `from` to `to`.
float SweepFrequency(float from, float to, Sweep sweep, float u);

/// Envelope level at `t` seconds of a layer lasting `duration`; 0 from `duration` on.
float EnvelopeLevel(const Envelope& envelope, float t, float duration);

class OnePoleLowPass {
  public:
    void SetCutoff(float hz, int sampleRate = kAudioSampleRate);
    float Process(float x) { return y_ += a_ * (x - y_); }

  private:
    float a_ = 1;
    float y_ = 0;
};

class OnePoleHighPass {
  public:
    void SetCutoff(float hz, int sampleRate = kAudioSampleRate) { low_.SetCutoff(hz, sampleRate); }
    float Process(float x) { return x - low_.Process(x); }

  private:
    OnePoleLowPass low_;
};

/// Resonant band-pass (state-variable, stable while its centre moves); unity gain at the centre.
class BandPass {
  public:
    void Set(float hz, float q, int sampleRate = kAudioSampleRate);
    float Process(float x);

  private:
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    float ic1_ = 0, ic2_ = 0;
};

/// Renders one layer on its own (no delay offset), `pitchRatio` times its written pitch.
std::vector<float> RenderVoice(const Voice& voice, uint32_t seed, float pitchRatio = 1,
                               int sampleRate = kAudioSampleRate);

/// Adds `src * gain` into `dst` from `offset` on, growing `dst` when needed.
void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t offset, float gain = 1);
float Peak(const std::vector<float>& samples);
/// Scales so the largest magnitude is `peak`; silence stays silent.
void Normalize(std::vector<float>& samples, float peak);
/// Raises or lowers the level by `db` (when `byLoudness`), never past `peak`; without
/// `byLoudness`, scales the largest magnitude to `peak` (Normalize).
void Level(std::vector<float>& samples, float db, float peak, bool byLoudness);
/// Takes out what sits below hearing (a 10 Hz high pass), so the sound swings about zero.
void RemoveDc(std::vector<float>& samples, int sampleRate = kAudioSampleRate);
/// Rounds peaks: tanh saturation scaled so full scale stays at full scale; 0 drive leaves it alone.
void SoftClip(std::vector<float>& samples, float drive);
/// Linear fades; the first (fade in) or last (fade out) sample becomes exactly 0.
void FadeIn(std::vector<float>& samples, size_t frames);
void FadeOut(std::vector<float>& samples, size_t frames);

/// Feedback delay in place (the buffer must already hold room for the tail).
void ApplyEcho(std::vector<float>& samples, const Echo& echo, int sampleRate = kAudioSampleRate);
/// Room reverb in place (the buffer must already hold room for the tail).
void ApplyReverb(std::vector<float>& samples, const Reverb& reverb, int sampleRate = kAudioSampleRate);
/// Seconds the echo and reverb ring on after the input stops (down by about 60 dB).
float EffectTail(const Echo& echo, const Reverb& reverb);

} // namespace pb::synth
