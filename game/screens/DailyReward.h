#pragma once
#include "engine/scene/Component.h"
#include "game/screens/DailyCalendar.h"

#include <string>
#include <vector>

namespace game {

/// One day of the week of gifts, as the table `content/data/DailyReward.json` writes it.
struct DailyGift {
    enum class Kind { Coins, Skin };
    Kind kind = Kind::Coins;
    /// Coins: this many seconds of the stand's earning rate ...
    int seconds = 0;
    /// ... and never less than this.
    int least = 0;
};

/// Reads the week of gifts; a table that does not name exactly seven days, or a day that could
/// pay nothing, is a data error naming the file and the day.
std::vector<DailyGift> LoadDailyGifts(const std::string& file, const std::string& name);

/// The daily reward: the calendar's state under its own store key (never in the saved record,
/// so records of any age load unchanged) and what each day pays.
class DailyReward : public pb::Component {
  public:
    static constexpr const char* kKey = "daily";
    static constexpr const char* kPlacement = "daily";

    /// What a day of the calendar pays, worked out now.
    struct Offer {
        int day = 0;
        DailyGift::Kind kind = DailyGift::Kind::Coins;
        /// Skin days: the skin it gives, or -1 when every skin is won (the day gives a gift box).
        int skin = -1;
        /// Coin days: the coins; skin days: 0.
        int coins = 0;
        bool GiftBox() const { return kind == DailyGift::Kind::Skin && skin < 0; }
    };

    std::vector<DailyGift> gifts;

    /// The local day now, on the world's clock.
    int64_t Today() const;
    DailyCalendar Calendar() const;
    /// The garden is reached: starts the calendar on a first visit; whether a gift waits.
    bool Arrive();
    bool Due() const { return Calendar().Due(Today()); }
    /// The stand's earning rate now, coins a second.
    int EarningRate() const;
    /// What `day` (0..6) pays at the earning rate `rate`.
    Offer OfferFor(int day, int rate) const;
    /// Pays today's gift `times` over (2 after a rewarded ad; a skin comes once) and moves the
    /// calendar on; false when nothing was due.
    bool Claim(int times);

  private:
    void Store(const DailyCalendar& calendar) const;
};

} // namespace game
