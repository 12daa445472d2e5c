/*
 * Keeps the coin label in step with the game's total, through a subscription made on init and a
 * direct refresh on show.
 */
#include "game/screens/CoinsForm.h"

#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/screens/CompactNumber.h"

namespace game {

void CoinsForm::InitInternal() {
    UIForm::InitInternal();
    GameC* game = GameC::Instance();
    if (!game) return;
    // Dropping the old listener first keeps a repeated init from leaving two subscriptions.
    game->OnCoinsChange.Unsubscribe(coinsListener_);
    coinsListener_ = game->OnCoinsChange.Subscribe([this](int count) { OnCoinsChangeFunc(count); }, this);
}

void CoinsForm::ShowInternal() {
    UIForm::ShowInternal();
    // The event reports only changes, so the current total is written here.
    if (GameC* game = GameC::Instance()) OnCoinsChangeFunc(game->Coins());
}

void CoinsForm::OnDestroy() {
    if (GameC* game = GameC::Instance()) game->OnCoinsChange.Unsubscribe(coinsListener_);
}

void CoinsForm::OnCoinsChangeFunc(int count) {
    if (pb::UiText* text = CoinsCount.Get()) text->text = CompactNumber::Coins(count);
}

} // namespace game
