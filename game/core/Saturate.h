#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

/// The highest coin balance; every payout and sum stops there instead of wrapping.
inline constexpr int kMaxCoins = std::numeric_limits<int>::max();

/// A 64-bit amount held in the 32-bit range the record uses.
inline int ClampToInt(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// `a + b` stopping at the ends of the int range.
inline int SaturatingAdd(int a, int64_t b) { return ClampToInt(int64_t(a) + b); }

/// A coin figure: never negative, never above the cap.
inline int ClampCoins(int64_t v) { return int(std::clamp<int64_t>(v, 0, kMaxCoins)); }

} // namespace game
