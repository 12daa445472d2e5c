/*
 * Fills and shows a card that tells a returning player how long they were away, what they earned
 * and how much boost is left. Open does not test the absence itself; Due is the separate check for
 * that. Continue hides the card, then notifies the garden form found through the game's menu.
 */
#include "game/screens/WelcomeBackForm.h"

#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/screens/CompactNumber.h"
#include "game/screens/MetaForm.h"

#include <fmt/format.h>

namespace game {

bool WelcomeBackForm::Due(bool firstStart, int64_t secondsAway) {
    return !firstStart && secondsAway >= kAwaySeconds;
}

// Picks the unit by length: 33120 seconds are 552 minutes, shown as 9 h 12 min; 24 to 47 hours
// read as a whole day; from 48 hours only full days count, so 71 hours give 2. A negative time
// counts as 0.
std::string WelcomeBackForm::AwayText(int64_t secondsAway) {
    const int64_t minutes = std::max<int64_t>(secondsAway, 0) / 60;
    const int64_t hours = minutes / 60;
    if (hours >= 48) {
        const auto days = static_cast<unsigned long>(hours / 24);
        // The count goes in twice: once to choose the plural form, once to fill the placeholder.
        return pb::TrNFormat("You were away {} day", "You were away {} days", days, days);
    }
    if (hours >= 24) return pb::Tr("You were away a whole day");
    // TRANSLATORS: hours and minutes away, e.g. "You were away 9 h 12 min".
    return pb::TrFormat("You were away {} h {} min", hours, minutes % 60);
}

std::string WelcomeBackForm::BoostText(int minutesLeft) {
    if (minutesLeft > 0) return pb::TrFormat("Watering boost: {} min left", minutesLeft);
    return pb::Tr("Water your flowers to earn twice as fast");
}

void WelcomeBackForm::Open(int64_t secondsAway, int coinsEarned, int boostMinutesLeft) {
    if (pb::UiText* t = awayText.Get()) t->text = AwayText(secondsAway);
    if (pb::UiText* t = coinsText.Get()) t->text = CompactNumber::Chest(coinsEarned);
    if (pb::UiText* t = boostText.Get()) t->text = BoostText(boostMinutesLeft);
    pb::log::Info("Welcome back after {} h: {} coins earned away", secondsAway / 3600, coinsEarned);
    gameObject().SetActive(true);
}

bool WelcomeBackForm::IsShown() const {
    return gameObject().activeSelf();
}

void WelcomeBackForm::Continue() {
    // A second press on a card already hidden must not report CardClosed again.
    if (!IsShown()) return;
    gameObject().SetActive(false);
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (MetaForm* garden = menu ? menu->MetaForm.Get() : nullptr) garden->CardClosed();
}

} // namespace game
