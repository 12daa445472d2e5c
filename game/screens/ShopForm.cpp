/*
 * Opens and closes the frame of the flower shop: showing it has the Shop run its Check, and
 * closing it brings back the garden form of the same number.
 */
#include "game/screens/ShopForm.h"

#include "engine/scene/GameObject.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/screens/Shop.h"

namespace game {

void ShopForm::ShowInternal() {
    gameObject().SetActive(true);
    GameC* game = GameC::Instance();
    if (game::Shop* shop = game ? game->Shop.Get() : nullptr) shop->Check();
}

void ShopForm::HideInternal() {
    UIForm::HideInternal();
}

void ShopForm::CloseShopButton(int i) {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    // Other numbers must stop here, because the choices below treat whatever is not 1 as the
    // second shop.
    if (!menu || (i != 1 && i != 2)) return;
    UIForm* shop = i == 1 ? menu->ShopForm.Get() : menu->ShopFormTwo.Get();
    UIForm* garden = i == 1 ? menu->MetaForm.base() : menu->MetaFormTwo.base();
    // HideInternal directly: closing the shop is not a close anyone listens for.
    if (shop) shop->HideInternal();
    if (garden) garden->Show();
}

} // namespace game
