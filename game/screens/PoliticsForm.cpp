/*
 * Runs the base form's show first, then opens the terms dialog when kit services exist.
 */
#include "game/screens/PoliticsForm.h"

#include "game/services/KitServices.h"
#include "kits/consent/ConsentKit.h"

namespace game {

void PoliticsForm::ShowInternal() {
    UIForm::ShowInternal();
    if (KitServices* kits = GameKits()) kits->consent().ShowTermsDialog({});
}

} // namespace game
