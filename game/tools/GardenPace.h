#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pb {
class World;
}

namespace game {

/// When a shop level was reached (or a flower type first stood on the stand), in minutes of
/// garden time.
struct PaceMark {
    int shopLevel = 0; ///< as the player sees it: 1 at the start
    int newType = -1;  ///< the type first grown or bought at this mark; -1 for a shop level
    double minutes = 0;
    int coins = 0;
    int flowers = 0;
};

/// Measures the garden's pace the way a fresh player meets it: plays the first pack of levels
/// and the garden's first visit through the autoplay bot, goes home to the garden and lets the
/// garden bot play there (buy the best affordable flower, open its box, merge every equal
/// pair, wait a second between looks) for `minutes` of garden time. Returns one mark per shop
/// level reached, the start included, and one for each flower type's first arrival; empty
/// when the garden could not be reached.
///
/// With `dailyEvery` > 0 the player comes back each day: the date moves on a day as the garden
/// is reached at home and again every `dailyEvery` minutes of garden time (the local clock
/// then follows garden time), and the bot claims each day's daily gift.
std::vector<PaceMark> MeasureGardenPace(pb::World& world, double minutes, const std::function<bool()>& runFrame,
                                        double dailyEvery = 0);

/// --garden-pace MINUTES [--daily-every MINUTES]: MeasureGardenPace, printed one line per
/// shop level (and one per daily gift claimed).
int RunGardenPace(pb::World& world, double minutes, const std::function<bool()>& runFrame, double dailyEvery = 0);

} // namespace game
