#include "game/screens/WinForm.h"

#include "engine/scene/GameObject.h"
#include "game/core/GameC.h"
#include "game/flow/EndOfGame.h"
#include "game/levels/BallGameScene.h"
#include "game/screens/AnimatedStarsUIControl.h"
#include "game/screens/ConfettiEffect.h"

namespace game {

void WinForm::ShowInternal() {
    ButtonUIForm::ShowInternal();
    AnimatedStarsUIControl* stars = Stars.Get();
    if (stars) {
        stars->SetStars(0);
        stars->gameObject().SetActive(false);
    }
    if (pb::GameObject* back = StarsBack.Get()) back->SetActive(false);
    for (auto& effect : Effects)
        if (ConfettiEffect* e = effect.Get()) e->Play();
    StartRoutine(ShowStars());
}

void WinForm::HideInternal() { ButtonUIForm::HideInternal(); }

pb::Routine WinForm::ShowStars() {
    co_await pb::Seconds{kStarsBackDelay};
    if (pb::GameObject* back = StarsBack.Get()) back->SetActive(true);
    co_await pb::Seconds{kStarsDelay};
    AnimatedStarsUIControl* stars = Stars.Get();
    if (!stars) co_return;
    stars->gameObject().SetActive(true);
    GameC* game = GameC::Instance();
    const BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    stars->SetStars(scene ? scene->Stars() : 0);
}

void WinForm::Continue() { StartEndOfGame(EndParam::Win); }

void WinForm::Home() { StartEndOfGame(EndParam::Home); }

void WinForm::Restart() {
    if (GameC* game = GameC::Instance()) {
        game->SetLevel(game->Level() - 1);
        game->SaveLoadSystem().Data().PuckLevelsComplite -= 1;
        game->SaveLoadSystem().Save();
    }
    StartEndOfGame(EndParam::Restart);
}

} // namespace game
