#pragma once
#include <optional>
#include <string>

namespace game {

/// Coins, prices and chest rewards written short with the unit letters K, M, B and C.
/// The three places round differently, so each has its own function.
namespace CompactNumber {

/// The coin counter: tenths only from 1K to below 100K; millions and billions whole.
std::string Coins(int count);
/// A shop price: tenths from 1M up; nothing from 10^15 up (the label keeps its old text).
std::optional<std::string> Price(float cost);
/// A chest reward: like a price, for the range an int reaches.
std::string Chest(int reward);

} // namespace CompactNumber

} // namespace game
