#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace pb {
class UiText;
}

namespace game {

/// The welcome back: a card that greets a player back after a long absence with what
/// happened meanwhile (coins earned away, the watering boost), then hands over to the garden
/// screen's offline-earnings panel, where the coins are collected.
class WelcomeBackForm : public pb::Component {
  public:
    /// Eight hours away: a night's sleep, not a break between two sessions.
    static constexpr int64_t kAwaySeconds = 8 * 3600;

    pb::Handle<pb::UiText> awayText;
    pb::Handle<pb::UiText> coinsText;
    pb::Handle<pb::UiText> boostText;

    /// A returning player (not the game's first start) greeted after `secondsAway`.
    static bool Due(bool firstStart, int64_t secondsAway);
    /// "9 h 12 min", "3 days".
    static std::string AwayText(int64_t secondsAway);
    /// "Watering boost: 12 min left", or the offer of one.
    static std::string BoostText(int minutesLeft);

    /// Fills the card and shows it.
    void Open(int64_t secondsAway, int coinsEarned, int boostMinutesLeft);
    bool IsShown() const;
    /// The card's button: hides it and lets the garden screen go on to the earnings panel.
    void Continue();
};

} // namespace game
