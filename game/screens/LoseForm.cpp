#include "game/screens/LoseForm.h"

#include "game/core/Notice.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/LoseState.h"
#include "game/services/AdsHelper.h"

namespace game {

void LoseForm::ShowInternal() {
    UIForm::ShowInternal();
    restart = false;
}

void LoseForm::Home() { StartEndOfGame(EndParam::Lose); }

void LoseForm::Restart() { StartEndOfGame(EndParam::Restart); }

void LoseForm::Skip() {
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads || !ads->IsRewardedReady(SkipPlacement)) {
        // A button that does nothing visible reads as broken.
        if (Notice* n = noVideo.Get()) n->Show(NoVideoMessage);
        return;
    }
    ads->ShowRewarded([](bool rewarded) {
        // A reward that arrives after the player left this screen skips nothing.
        if (rewarded && State::CurrentIs<LoseState>()) StartEndOfGame(EndParam::Skip);
    });
}

} // namespace game
