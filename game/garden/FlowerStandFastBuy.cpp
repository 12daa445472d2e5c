// The fast-buy button: the best affordable flower of the open shop tabs, and its purchase.
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenRecord.h"

#include <algorithm>

namespace game {

using garden::Record;

namespace {

// Picks the usable shop row with the highest earning that the coins can pay for, and offers it on
// one button. CheckFastButton draws the offer and sets _canBuy; SpawnButton works the choice out
// again through FastBuyChoice at the press, so it does not depend on what was drawn. Both walks
// take tabs and rows in the same order and keep the earlier row on equal earnings, so with the
// same coins and shop they reach the same row.
const glm::vec4 kGray(0.55f, 0.55f, 0.55f, 1.0f);
const glm::vec4 kWhite(1.0f);

} // namespace

void FlowerStand::CheckFastButton() {
    if (!rules_.fastBuy) return;
    IGardenScreen* screen = GardenScreen();
    pb::UiImage* image = screen ? screen->FastBuyImage() : nullptr;
    if (screen) screen->SetFastBuyVisible(true);
    // Grey and not buyable are set first, so that the early return below leaves the button in that
    // state.
    if (image) image->color = kGray;
    _canBuy = false;
    IFlowerShop* shop = FlowerShop();
    GameC* game = GameC::Instance();
    const SaveLoadData* data = Record();
    if (!shop || !game || !data) return;
    const float coins = float(game->Coins());
    const int tabs = std::min(data->shopStagesOpen, shop->TabCount());
    int best = 0;
    for (int tab = 0; tab < tabs; ++tab) {
        for (int row = 0; row < shop->RowCount(tab); ++row) {
            IShopRow* r = shop->Row(tab, row);
            if (!r || !(r->Opened() || r->FirstPanel())) continue;
            const bool affordable = r->CurrentCost() <= coins;
            // Until an affordable row turns up, each usable row replaces the one shown, so a
            // player short of coins sees the last of them. With 100 coins, rows costing 150, 80
            // (earning 3) and 90 (earning 5) are shown in turn, and one costing 200 after them is
            // passed over.
            if (!_canBuy) {
                if (screen) screen->FastButton(r->Sprite(), r->CostText());
                if (affordable) {
                    best = r->Earning();
                    _canBuy = true;
                }
            } else if (affordable && r->Earning() > best) {
                if (screen) screen->FastButton(r->Sprite(), r->CostText());
                best = r->Earning();
            }
        }
    }
    if (!_canBuy) return;
    if (CheckFreePlace()) {
        if (image) image->color = kWhite;
    } else {
        // With no free place the flower and its cost stay on the button, but grey.
        _canBuy = false;
    }
}

void FlowerStand::SpawnButton() {
    if (!rules_.fastBuy) {
        // The second stand's button is a free gift box of the last flower bought.
        Spawn(lastFlower.Type, lastFlower.Stage, lastFlower.Earing, false);
        return;
    }
    int stage = 0;
    if (IShopRow* chosen = FastBuyChoice(&stage)) chosen->BuyButton(chosen->Type());
    CheckFastButton();
}

// Writes *stage only when it returns a row, so callers set it beforehand.
IShopRow* FlowerStand::FastBuyChoice(int* stage) {
    IFlowerShop* shop = FlowerShop();
    GameC* game = GameC::Instance();
    const SaveLoadData* data = Record();
    if (!shop || !game || !data) return nullptr;
    const float coins = float(game->Coins());
    IShopRow* chosen = nullptr;
    const int tabs = std::min(data->shopStagesOpen, shop->TabCount());
    for (int tab = 0; tab < tabs; ++tab)
        for (int row = 0; row < shop->RowCount(tab); ++row) {
            IShopRow* r = shop->Row(tab, row);
            if (!r || !(r->Opened() || r->FirstPanel()) || r->CurrentCost() > coins) continue;
            if (!chosen || r->Earning() > chosen->Earning()) {
                chosen = r;
                *stage = row;
            }
        }
    return chosen;
}

std::optional<game::LastFlower> FlowerStand::FastBuyOffer() {
    if (!rules_.fastBuy) return std::nullopt;
    int stage = 0;
    IShopRow* chosen = FastBuyChoice(&stage);
    if (!chosen) return std::nullopt;
    return game::LastFlower{chosen->Type(), stage, chosen->Earning()};
}

void FlowerStand::RecheckFastButton(int) {
    CheckFastButton();
}

} // namespace game
