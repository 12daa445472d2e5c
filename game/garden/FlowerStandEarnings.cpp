// What the stand earns: its rate per second and the coins earned while the game was closed.
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenRecord.h"

#include <algorithm>
#include <limits>

namespace game {

using garden::Record;
using garden::SaveRecord;

int FlowerStand::CalculateCoinPerSeconds() {
    int64_t sum = 0;
    for (auto& p : flowerPlaces)
        if (const PlaceOnFlowerStand* place = p.Get())
            if (const Flower* f = place->Flower()) sum += f->Earning();
    totalEarningForseconds = ClampToInt(sum);
    if (SaveLoadData* data = Record()) {
        data->TotalEarningPerSecond = totalEarningForseconds;
        SaveRecord();
    }
    return totalEarningForseconds;
}

int FlowerStand::CollectCoins() {
    // 64-bit: a rich stand's rate times half a day passes the 32-bit range long before the cap.
    const int64_t earned =
        int64_t(CalculateCoinPerSeconds()) * int64_t(lastTime) / std::max(rules_.collectDivisor, 1);
    return int(std::clamp<int64_t>(earned, 0, std::numeric_limits<int>::max()));
}

} // namespace game
