/*
 * Measures the level, offset, loudness and loop join of one channel of samples. Both loudness
 * functions take the same path: KWeighted filters the signal, BlockPowers reduces it to a mean
 * square per window, and Lufs turns a mean square into a level. Averaging happens on mean squares,
 * before the logarithm. Nothing is kept between calls, and silence gives minus infinity for levels
 * in dB or LUFS.
 */
#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pb::measure {

namespace {

double ToDb(double linear) {
    return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

// A second-order filter whose coefficients are already divided by a0. z1 and z2 carry the past
// between calls, so one instance serves one signal, fed in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Step(double x) {
        const double y = b0 * x + z1;
        // Needs z2 from the previous sample, so it must run before z2 is overwritten.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// BS.1770's K-weighting (a high shelf for the head, then a high pass), its analogue prototypes
// turned into coefficients for any sample rate, as libebur128 does.
std::vector<double> KWeighted(const std::vector<float>& samples, int rate) {
    const double pi = std::numbers::pi;
    double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(pi * f0 / rate);
    const double vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(pi * f0 / rate);
    a0 = 1.0 + k / q + k * k;
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    std::vector<double> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = highPass.Step(shelf.Step(samples[i]));
    return out;
}

// Power takes 10 times the logarithm where ToDb takes 20 for amplitude. The constant cancels the
// K-weighting's lift at 1 kHz, so a full-scale sine there (mean square 0.5) reads about -3 LUFS.
double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

/// Mean squares of `window`-long blocks every `hop` samples.
std::vector<double> BlockPowers(const std::vector<double>& weighted, size_t window, size_t hop) {
    // Running sums of squares make each block one subtraction, however much the blocks overlap. A
    // signal shorter than the window gives no blocks.
    std::vector<double> prefix(weighted.size() + 1, 0.0);
    for (size_t i = 0; i < weighted.size(); ++i)
        prefix[i + 1] = prefix[i] + weighted[i] * weighted[i];
    std::vector<double> out;
    for (size_t start = 0; start + window <= weighted.size(); start += hop)
        out.push_back((prefix[start + window] - prefix[start]) / double(window));
    return out;
}

} // namespace

double SamplePeakDb(const std::vector<float>& samples) {
    double peak = 0;
    for (float s : samples)
        peak = std::max(peak, double(std::fabs(s)));
    return ToDb(peak);
}

double TruePeakDb(const std::vector<float>& samples) {
    // Windowed-sinc interpolation at the three points between each pair of samples.
    constexpr int kHalf = 16;
    constexpr int kFactor = 4;
    double coeff[kFactor][2 * kHalf];
    // Row 0 stays unfilled because the sample itself is read directly below. Starting at 1 also
    // keeps t off whole numbers, so the sinc never divides by zero.
    for (int p = 1; p < kFactor; ++p)
        for (int j = -kHalf + 1; j <= kHalf; ++j) {
            const double t = double(p) / kFactor - double(j);
            const double sinc = std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            const double window = 0.5 * (1.0 + std::cos(std::numbers::pi * t / kHalf));
            coeff[p][j + kHalf - 1] = sinc * window;
        }
    double peak = 0;
    const auto at = [&samples](long i) {
        return i < 0 || i >= long(samples.size()) ? 0.0 : double(samples[size_t(i)]);
    };
    // Starts one before the first sample so the points between the silence ahead of the clip and
    // its first sample count too.
    for (long i = -1; i < long(samples.size()); ++i) {
        peak = std::max(peak, std::fabs(at(i)));
        for (int p = 1; p < kFactor; ++p) {
            double y = 0;
            for (int j = -kHalf + 1; j <= kHalf; ++j)
                y += at(i + j) * coeff[p][j + kHalf - 1];
            peak = std::max(peak, std::fabs(y));
        }
    }
    return ToDb(peak);
}

double DcOffset(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples)
        sum += s;
    return sum / double(samples.size());
}

double MomentaryMaxLufs(const std::vector<float>& samples, int rate) {
    const size_t window = size_t(rate) * 4 / 10;
    // With a window of silence on each side, a 100 ms sound still gets measured, but fills only a
    // quarter of the window and reads about 6 dB under the same sound held for 400 ms.
    std::vector<float> padded(window, 0.0f);
    padded.insert(padded.end(), samples.begin(), samples.end());
    padded.insert(padded.end(), window, 0.0f);
    const std::vector<double> powers = BlockPowers(KWeighted(padded, rate), window, size_t(rate) / 100);
    double loudest = 0;
    for (double p : powers)
        loudest = std::max(loudest, p);
    return Lufs(loudest);
}

double IntegratedLufs(const std::vector<float>& samples, int rate, bool looped) {
    std::vector<float> signal = samples;
    size_t skip = 0;
    if (looped && !samples.empty()) {
        // Run the filters through one pass first so the measured pass starts settled, as the
        // loop sounds when it comes round again.
        signal.insert(signal.end(), samples.begin(), samples.end());
        // Up to a second of the start follows the measured pass, so blocks beginning near its end
        // read across the join.
        signal.insert(signal.end(), samples.begin(), samples.begin() + long(std::min(samples.size(), size_t(rate))));
        skip = samples.size();
    }
    std::vector<double> weighted = KWeighted(signal, rate);
    weighted.erase(weighted.begin(), weighted.begin() + long(skip));
    const std::vector<double> blocks = BlockPowers(weighted, size_t(rate) * 4 / 10, size_t(rate) / 10);
    const auto gatedMean = [&blocks](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double p : blocks)
            if (Lufs(p) > gate) {
                sum += p;
                ++n;
            }
        return n ? sum / double(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    // Zero means no block passed the first gate, which includes a signal too short to hold one 400
    // ms block.
    if (absolute <= 0) return -std::numeric_limits<double>::infinity();
    // The second gate follows the first mean: at -20 LUFS, blocks at or below -30 drop out. The
    // loudest block is never under the mean, so at least one passes.
    return Lufs(gatedMean(Lufs(absolute) - 10.0));
}

double LoopJoinBend(const std::vector<float>& samples) {
    const size_t n = samples.size();
    if (n < 4) return 0;
    const auto bend = [&samples, n](size_t i) {
        const double before = samples[(i + n - 1) % n], after = samples[(i + 1) % n];
        return std::fabs(after - 2.0 * double(samples[i]) + before);
    };
    std::vector<double> inside;
    inside.reserve(n);
    for (size_t i = 1; i + 1 < n; ++i)
        inside.push_back(bend(i));
    // For up to 1000 entries this picks the largest bend; for 44098 it picks index 44053, with 44
    // entries ranked above it.
    const size_t rank = inside.size() * 999 / 1000;
    std::nth_element(inside.begin(), inside.begin() + long(rank), inside.end());
    const double typical = inside[rank];
    const double join = std::max(bend(0), bend(n - 1));
    return typical > 0 ? join / typical : (join > 0 ? std::numeric_limits<double>::infinity() : 0.0);
}

} // namespace pb::measure
