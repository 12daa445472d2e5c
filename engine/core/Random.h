#pragma once
#include <cstdint>

namespace pb {

/// Seeded random numbers (PCG32) that repeat exactly on every platform and compiler for a seed.
class Random {
public:
    static constexpr uint64_t DefaultStream = 0xda3e39cb94b95bdbULL;

    /// `stream` picks one of 2^63 independent sequences, so two systems can share a seed.
    explicit Random(uint64_t seed = 0, uint64_t stream = DefaultStream) { Reseed(seed, stream); }

    /// Restarts the sequence as if newly constructed.
    void Reseed(uint64_t seed, uint64_t stream = DefaultStream);

    /// Uniform over all 32-bit values.
    uint32_t NextUInt();
    /// Uniform in [a, b); a when b <= a.
    int Range(int a, int b);
    /// Uniform in [a, b], both ends included (either order).
    float Range(float a, float b);
    /// Uniform in [0, 1], both ends included.
    float Value();

private:
    uint32_t Below(uint32_t bound);

    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

} // namespace pb
