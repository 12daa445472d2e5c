/*
 * Turns a description of one sound layer into samples and shapes finished buffers. RenderVoice
 * runs the per-sample chain: swept, bent and vibrato pitch drives Oscillator, whose output passes
 * the chosen filter, then envelope and gain. Oscillator and the filters keep memory between calls,
 * so an instance serves one stream, fed in order. Echo and reverb work in place and add no length;
 * EffectTail tells the caller how many seconds to append first. It shares CombFeedback and
 * CombScale with ApplyReverb, which keeps the estimate in step with the real ring.
 */
#include "engine/audio/SynthBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pb::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// ln(1000): an exponential falls by 60 dB after this many time constants.
constexpr float kLn1000 = 6.9077553f;

// Floor, unlike truncation, also wraps negative phases: -0.25 becomes 0.75.
float Wrap01(double p) {
    return float(p - std::floor(p));
}

// Residual that turns a naive step into a band-limited one (PolyBLEP).
float Blep(float t, float dt) {
    if (dt <= 0) return 0;
    // Just after the edge the correction runs from -1 at t = 0 to 0 at t = dt; the branch below
    // rises from 0 to 1 just before it. A saw at p = 0 thus gives -1 + 1 = 0, the middle of its
    // jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The ceiling, 19845 Hz at 44.1 kHz, stays below half the sample rate, where the tangent in
// BandPass::Set would blow up.
float ClampCutoff(float hz, int sampleRate) {
    return std::clamp(hz, 10.0f, 0.45f * float(sampleRate));
}

} // namespace

uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t DeriveSeed(uint32_t seed, uint32_t stream) {
    // The odd multiplier gives different streams of one seed different starting states; stream 0
    // leaves the shifted seed as it is.
    Rng r((uint64_t(seed) << 32) ^ (uint64_t(stream) * 0xD1B54A32D192ED03ull));
    return uint32_t(r.Next() >> 32);
}

Oscillator::Oscillator(Wave wave, uint32_t seed, float pulseWidth, int sampleRate)
    : wave_(wave), pulseWidth_(std::clamp(pulseWidth, 0.02f, 0.98f)), sampleRate_(float(sampleRate)),
      rng_(seed) {}

float Oscillator::Next(float frequency, float phaseOffset) {
    // Cycles per sample, at most half a cycle; a negative frequency holds the phase still. The
    // offset shifts the reading point but is not accumulated, so modulation leaves no lasting
    // phase error.
    const float dt = std::clamp(frequency / sampleRate_, 0.0f, 0.5f);
    const float p = Wrap01(phase_ + phaseOffset);
    float out = 0;
    switch (wave_) {
    case Wave::Sine:
        out = float(std::sin(kTwoPi * p));
        break;
    case Wave::Triangle:
        // The quarter-cycle shift makes it start like the sine: 0 at p = 0, 1 at 0.25, -1 at 0.75.
        // It has corners but no jumps, so it takes no Blep.
        out = 1.0f - 4.0f * std::fabs(Wrap01(p + 0.25) - 0.5f);
        break;
    case Wave::Saw:
        out = 2.0f * p - 1.0f - Blep(p, dt);
        break;
    case Wave::Square:
        // Adds the residual at the rising edge, p = 0, and subtracts it at the falling one, where
        // p + 1 - pulseWidth_ wraps to 0.
        out = (p < pulseWidth_ ? 1.0f : -1.0f) + Blep(p, dt) - Blep(Wrap01(p + 1.0 - pulseWidth_), dt);
        break;
    case Wave::WhiteNoise:
        out = rng_.Bipolar();
        break;
    case Wave::PinkNoise: {
        // Paul Kellet's filter bank: within 0.05 dB of -3 dB/octave over the audible range.
        const float w = rng_.Bipolar();
        float* b = pink_;
        b[0] = 0.99886f * b[0] + w * 0.0555179f;
        b[1] = 0.99332f * b[1] + w * 0.0750759f;
        b[2] = 0.96900f * b[2] + w * 0.1538520f;
        b[3] = 0.86650f * b[3] + w * 0.3104856f;
        b[4] = 0.55000f * b[4] + w * 0.5329522f;
        b[5] = -0.7616f * b[5] - w * 0.0168980f;
        out = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362f) * 0.11f;
        // Stored after the sum, so this term reaches the output one sample late.
        b[6] = w * 0.115926f;
        break;
    }
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return out;
}

float SweepFrequency(float from, float to, Sweep sweep, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    // Equal steps of u give equal musical intervals: 200 to 800 Hz passes 400 halfway, where the
    // linear sweep passes 500. The ratio needs positive ends, so other values fall through to
    // linear.
    if (sweep == Sweep::Exponential && from > 0 && to > 0) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

float EnvelopeLevel(const Envelope& e, float t, float duration) {
    if (t < 0 || t >= duration) return 0;
    const float attack = std::max(e.attack, 0.0005f);
    const float release = std::clamp(e.release, 0.001f, duration);
    float level;
    if (t < attack) {
        level = t / attack;
    } else if (e.shape == EnvelopeShape::Decay) {
        level = std::exp(-kLn1000 * (t - attack) / std::max(e.decay, 1e-4f));
    } else {
        // Dividing by 1 - exp(-4) makes the curve end exactly on sustain. With sustain 0.5 the
        // level is about 0.56 at u = 0.5 and 0.5 at u = 1.
        const float u = (t - attack) / std::max(e.decay, 1e-4f);
        const float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
        // Exponential-looking fall that still lands on the sustain level at the decay time.
        level = u >= 1 ? sustain : 1 - (1 - sustain) * (1 - std::exp(-4 * u)) / (1 - std::exp(-4.0f));
    }
    // The release scales whatever level was reached, so it starts without a jump even during
    // attack or decay. Halfway through, v = 0.5 leaves a quarter of the level.
    const float releaseStart = duration - release;
    if (t > releaseStart) {
        const float v = 1 - (t - releaseStart) / release;
        level *= v * v;
    }
    return level;
}

void OnePoleLowPass::SetCutoff(float hz, int sampleRate) {
    // Share of the remaining distance covered per sample, about 0.13 for 1 kHz at 44.1 kHz. y_ is
    // left alone, so the cutoff can move mid-sound.
    a_ = 1 - std::exp(float(-kTwoPi) * ClampCutoff(hz, sampleRate) / float(sampleRate));
}

void BandPass::Set(float hz, float q, int sampleRate) {
    // The tangent makes up for the frequency warping of the digital integrators, so the peak lands
    // on hz.
    const float g = std::tan(float(kTwoPi / 2) * ClampCutoff(hz, sampleRate) / float(sampleRate));
    k_ = 1 / std::max(q, 0.05f);
    a1_ = 1 / (1 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float BandPass::Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    // Raw v1 peaks at 1 / k_, so this factor brings the centre back to unity.
    return k_ * v1;
}

std::vector<float> RenderVoice(const Voice& v, uint32_t seed, float pitchRatio, int sampleRate) {
    if (v.duration <= 0) return {};
    const auto frames = size_t(std::ceil(double(v.duration) * sampleRate));
    std::vector<float> out(frames);

    Oscillator osc(v.wave, seed, v.pulseWidth, sampleRate);
    const float f0 = v.frequency * pitchRatio;
    // Without an end frequency the pitch stays put. Scaling both ends by pitchRatio keeps the
    // sweep's interval.
    const float f1 = (v.endFrequency > 0 ? v.endFrequency : v.frequency) * pitchRatio;
    const float sweepTime = v.sweepTime > 0 ? v.sweepTime : v.duration;
    const bool cutoffMoves = v.filter.endCutoff > 0 && v.filter.endCutoff != v.filter.cutoff;
    // The upper bound is the size of the two filter arrays below.
    const int poles = std::clamp(v.filter.poles, 1, 4);
    std::array<OnePoleLowPass, 4> lows;
    std::array<OnePoleHighPass, 4> highs;
    BandPass band;
    auto setCutoff = [&](float hz) {
        for (int p = 0; p < poles; ++p) {
            lows[p].SetCutoff(hz, sampleRate);
            highs[p].SetCutoff(hz, sampleRate);
        }
        band.Set(hz, v.filter.resonance, sampleRate);
    };
    setCutoff(v.filter.cutoff);

    double modPhase = 0;
    const float rate = float(sampleRate);
    for (size_t i = 0; i < frames; ++i) {
        const float t = float(i) / rate;
        float f = SweepFrequency(f0, f1, v.sweep, t / sweepTime);
        // Starts the full bend away from the note and closes in on it; at bend.time exp(-5), under
        // 1%, is left.
        if (v.bend.semitones != 0)
            f *= std::exp2(v.bend.semitones * std::exp(-5 * t / std::max(v.bend.time, 1e-4f)) / 12);
        // Counting from the end of the delay starts the sine at zero, so the pitch does not jump
        // when vibrato sets in.
        if (v.vibrato.depth != 0 && t > v.vibrato.delay) {
            const float since = t - v.vibrato.delay;
            const float fadeIn = std::min(since / 0.15f, 1.0f);
            f *= std::exp2(v.vibrato.depth * fadeIn * float(std::sin(kTwoPi * v.vibrato.rate * since)) / 12);
        }
        float phaseOffset = 0;
        if (v.fm.index != 0 && v.fm.ratio > 0) {
            // The modulator follows the already bent pitch, so its ratio to the note holds.
            // Dividing by two pi below turns the index from radians into the cycles
            // Oscillator::Next expects.
            modPhase += double(f) * v.fm.ratio / rate;
            const float depth = v.fm.index * (v.fm.decay > 0 ? std::exp(-t / v.fm.decay) : 1.0f);
            phaseOffset = depth * float(std::sin(kTwoPi * modPhase) / kTwoPi);
        }
        float x = osc.Next(f, phaseOffset);

        // Recomputed per sample only for a moving cutoff, since the exponentials and tangent are
        // costly. It spans the whole duration, not sweepTime.
        if (cutoffMoves)
            setCutoff(
                SweepFrequency(v.filter.cutoff, v.filter.endCutoff, Sweep::Exponential, t / v.duration));
        switch (v.filter.type) {
        case FilterType::None:
            break;
        case FilterType::LowPass:
            for (int p = 0; p < poles; ++p)
                x = lows[p].Process(x);
            break;
        case FilterType::HighPass:
            for (int p = 0; p < poles; ++p)
                x = highs[p].Process(x);
            break;
        case FilterType::BandPass:
            x = band.Process(x);
            break;
        }
        out[i] = x * EnvelopeLevel(v.envelope, t, v.duration) * v.gain;
    }
    return out;
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t offset, float gain) {
    // dst and src must be different vectors, as growing dst would otherwise change the loop's end.
    // New room is filled with zeros.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size());
    for (size_t i = 0; i < src.size(); ++i)
        dst[offset + i] += src[i] * gain;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void Normalize(std::vector<float>& samples, float peak) {
    const float current = Peak(samples);
    if (current <= 0) return;
    const float scale = peak / current;
    for (float& s : samples)
        s *= scale;
}

void Level(std::vector<float>& samples, float db, float peak, bool byLoudness) {
    const float current = Peak(samples);
    if (current <= 0) return;
    // With current 0.8 and peak 1, +6 dB asks for about 2.0 but gets 1.25. A buffer already above
    // peak is turned down even at 0 dB.
    const float gain = byLoudness ? std::min(std::pow(10.0f, db / 20.0f), peak / current) : peak / current;
    for (float& s : samples)
        s *= gain;
}

void RemoveDc(std::vector<float>& samples, int sampleRate) {
    const double r = 1.0 - 2.0 * 3.14159265358979 * 10.0 / double(sampleRate);
    double lastIn = 0, lastOut = 0;
    for (float& s : samples) {
        const double out = double(s) - lastIn + r * lastOut;
        // The input must be saved before s is overwritten, because the next step subtracts it.
        lastIn = s;
        lastOut = out;
        s = float(out);
    }
}

void SoftClip(std::vector<float>& samples, float drive) {
    if (drive <= 0) return;
    const float g = 1 + 4 * drive;
    const float norm = 1 / std::tanh(g);
    for (float& s : samples)
        s = std::tanh(g * s) * norm;
}

void FadeIn(std::vector<float>& samples, size_t frames) {
    const size_t n = std::min(frames, samples.size());
    for (size_t j = 0; j < n; ++j)
        samples[j] *= float(j) / float(n);
}

void FadeOut(std::vector<float>& samples, size_t frames) {
    const size_t n = std::min(frames, samples.size());
    const size_t first = samples.size() - n;
    // Four frames scale by 0.75, 0.5, 0.25 and 0.
    for (size_t j = 0; j < n; ++j)
        samples[first + j] *= float(n - 1 - j) / float(n);
}

void ApplyEcho(std::vector<float>& samples, const Echo& echo, int sampleRate) {
    if (echo.mix <= 0 || echo.delay <= 0) return;
    // At least one sample, so the line has a slot to index.
    const auto d = size_t(std::max(1L, std::lround(double(echo.delay) * sampleRate)));
    const float feedback = std::clamp(echo.feedback, 0.0f, 0.95f);
    const float keep = std::clamp(echo.damping, 0.0f, 0.99f);
    std::vector<float> line(d);
    float dull = 0;
    size_t at = 0;
    for (float& s : samples) {
        // The slot is read before it is rewritten, so it holds the value from d samples ago. The
        // filtered value feeds both output and line, so later repeats get duller. The line takes s
        // before the echo is added to it.
        dull = line[at] * (1 - keep) + dull * keep;
        line[at] = s + dull * feedback;
        s += echo.mix * dull;
        at = at + 1 == d ? 0 : at + 1;
    }
}

namespace {

// Comb and all-pass lengths at 44.1 kHz, mutually prime so their echoes never line up.
constexpr std::array<int, 4> kCombs = {1116, 1188, 1277, 1356};
constexpr std::array<int, 2> kAllPasses = {556, 441};

float CombFeedback(const Reverb& r) {
    return 0.70f + 0.25f * std::clamp(r.size, 0.0f, 1.0f);
}
float CombScale(const Reverb& r, int sampleRate) {
    return (0.6f + 0.8f * std::clamp(r.size, 0.0f, 1.0f)) * float(sampleRate) / 44100.0f;
}

} // namespace

void ApplyReverb(std::vector<float>& samples, const Reverb& reverb, int sampleRate) {
    if (reverb.mix <= 0) return;
    const float feedback = CombFeedback(reverb);
    const float damp = std::clamp(reverb.damping, 0.0f, 0.99f);
    const float scale = CombScale(reverb, sampleRate);
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        float store = 0;
    };
    std::array<Comb, kCombs.size()> combs;
    for (size_t c = 0; c < kCombs.size(); ++c)
        combs[c].line.assign(size_t(std::max(1L, std::lround(kCombs[c] * scale))), 0.0f);
    struct AllPass {
        std::vector<float> line;
        size_t at = 0;
    };
    std::array<AllPass, kAllPasses.size()> passes;
    for (size_t a = 0; a < kAllPasses.size(); ++a)
        passes[a].line.assign(size_t(std::max(1L, std::lround(kAllPasses[a] * float(sampleRate) / 44100.0f))),
                              0.0f);

    // Feeding each comb (1 - feedback) of the input keeps its steady gain at one.
    const float in = (1 - feedback) / float(kCombs.size());
    for (float& s : samples) {
        float wet = 0;
        for (auto& c : combs) {
            const float out = c.line[c.at];
            c.store = out * (1 - damp) + c.store * damp;
            c.line[c.at] = s * in + c.store * feedback;
            c.at = c.at + 1 == c.line.size() ? 0 : c.at + 1;
            wet += out;
        }
        for (auto& a : passes) {
            const float buffered = a.line[a.at];
            // Uses wet as this stage's input, so it must come before wet is replaced by the
            // output.
            a.line[a.at] = wet + buffered * 0.5f;
            wet = buffered - wet;
            a.at = a.at + 1 == a.line.size() ? 0 : a.at + 1;
        }
        s += reverb.mix * wet * 4.0f;
    }
}

float EffectTail(const Echo& echo, const Reverb& reverb) {
    float tail = 0;
    if (echo.mix > 0 && echo.delay > 0) {
        const float feedback = std::clamp(echo.feedback, 0.0f, 0.95f);
        // A repeat is feedback times the last, so 60 dB takes ln(1000) / -ln(feedback) of them:
        // about 10 at 0.5, or 2.7 s with a 0.25 s delay.
        const float repeats = feedback > 0.001f ? kLn1000 / -std::log(feedback) : 0.0f;
        tail = echo.delay * (1 + repeats);
    }
    if (reverb.mix > 0) {
        // Relies on the last comb being the longest. The rate cancels out, so the result is in
        // seconds for any sample rate.
        const float longest = float(kCombs.back()) * CombScale(reverb, 44100) / 44100.0f;
        // Takes the longer of the two tails, not their sum. Size 0.5 gives feedback 0.825 and
        // about 1.15 s.
        tail = std::max(tail, longest * kLn1000 / -std::log(CombFeedback(reverb)) + 0.05f);
    }
    return tail;
}

} // namespace pb::synth
