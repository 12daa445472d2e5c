// The garden's stage rising: the new-level panel, two more places, the shop tabs it opens.
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenRecord.h"

namespace game {

using garden::Record;
using garden::PlaySound;

// The stage is stored from 0 and shown from 1, so stage 2 reads "3". openShelf must rise before
// BugsShelfs, which reads it; from 14 it goes to 16 and then stays.
void FlowerStand::NewStageShop() {
    const SaveLoadData* data = Record();
    if (IGardenScreen* screen = GardenScreen())
        screen->ShowNewLevel(std::to_string((data ? data->ShopStage : 0) + 1));
    PlaySound(SoundCollection::level_up);
    if (openShelf <= 15) {
        openShelf += 2;
        BugsShelfs();
    }
    OpenShopStage();
}

// Only stages 1, 5 and 8 open a tab. The record keeps a count, not an index: stage 5 opens tab 2
// and stores 3, even when no shop is present.
void FlowerStand::OpenShopStage() {
    SaveLoadData* data = Record();
    if (!data) return;
    int tab = 0;
    switch (data->ShopStage) {
    case 1:
        tab = 1;
        break;
    case 5:
        tab = 2;
        break;
    case 8:
        tab = 3;
        break;
    default:
        return;
    }
    if (IFlowerShop* shop = FlowerShop()) shop->OpenNewStage(tab);
    data->shopStagesOpen = tab + 1;
}

} // namespace game
