/*
 * Steps a 64-bit linear congruential state and scrambles each old state into 32 output bits. The
 * integer and float ranges draw through Below, which may use up more than one step.
 */
#include "engine/core/Random.h"

namespace pb {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// Value() draws from 2^24 + 1 evenly spaced floats: each is exact, and 1 is among them.
constexpr uint32_t kValueSteps = 1u << 24;

} // namespace

void Random::Reseed(uint64_t seed, uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    increment_ = (stream << 1u) | 1u;
    NextUInt();
    state_ += seed;
    NextUInt();
}

uint32_t Random::NextUInt() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = uint32_t(old >> 59u);
    // The mask keeps the shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

// Multiply-and-shift with rejection of the few low products that would bias the result.
uint32_t Random::Below(uint32_t bound) {
    uint64_t m = uint64_t(NextUInt()) * bound;
    auto low = uint32_t(m);
    if (low < bound) {
        // This is 2^32 mod bound in 32-bit arithmetic: for bound 10 it is 6.
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = uint64_t(NextUInt()) * bound;
            low = uint32_t(m);
        }
    }
    return uint32_t(m >> 32);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const auto span = uint32_t(int64_t(b) - int64_t(a));
    return int(int64_t(a) + Below(span));
}

float Random::Value() {
    return float(Below(kValueSteps + 1)) / float(kValueSteps);
}

float Random::Range(float a, float b) {
    const float t = Value();
    // Rounding in the formula below could miss b.
    if (t == 1.0f) return b;
    const float v = a + (b - a) * t;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace pb
