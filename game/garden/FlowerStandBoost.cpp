// The watering boost: found running or over when the garden opens, watched until it ends, booked after its reward.
#include "engine/core/DateTime.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenRecord.h"
#include "game/garden/Watering.h"

#include <algorithm>
#include <limits>

namespace game {

using garden::Record;
using garden::SaveRecord;

// Keeps the boost in two record fields, a start time and a length in minutes, and shows it through
// the can and BoosterIndex, which is 0.5 while it runs and 1 otherwise. On opening, a stand with
// its own can compares the length with the minutes passed; the other kind tests a fixed 30 minutes
// and works on the stand held by GameC. StartBoost writes the fields, and a polling routine clears
// the length once the time is up.
void FlowerStand::OpenBoost() {
    GameC* game = GameC::Instance();
    SaveLoadData* data = Record();
    if (!game || !data) return;
    if (!rules_.ownWateringCan) {
        StartBoostByElapsedTime();
        return;
    }
    if (data->LeykaTime <= 0 && !game->FirstStart && game->Level() > 4)
        if (IGardenScreen* screen = GardenScreen()) screen->OpenWateringPanel();
    WateringLastTime = MinutesSinceBoostStart();
    StartBoostWatch();
    // Widened to 64 bits, since a negative length less a huge elapsed time would overflow int.
    if (int64_t(data->LeykaTime) - WateringLastTime <= 0) {
        data->LeykaTime = 0;
        EndBoost();
    } else {
        if (Watering* can = watering.Get()) {
            can->SetVisible(false);
            can->StartAnim();
        }
        BoosterIndex = 0.5f;
    }
}

void FlowerStand::StartBoostByElapsedTime() {
    SaveLoadData* data = Record();
    GameC* game = GameC::Instance();
    FlowerStand* first = game ? game->FlowerStand.Get() : nullptr;
    if (!data || !first) return;
    WateringLastTime = MinutesSinceBoostStart();
    Watering* can = first->watering.Get();
    if (WateringLastTime < 30) {
        if (can) {
            can->SetVisible(false);
            can->StartAnim();
        }
        first->BoosterIndex = 0.5f;
    } else {
        data->LeykaTime = 0;
        if (can) can->SetVisible(false);
        first->BoosterIndex = 1;
        if (can) can->StopAnim();
    }
}

int FlowerStand::MinutesSinceBoostStart() const {
    const SaveLoadData* data = Record();
    if (!data) return 0;
    const pb::DateTime now = pb::DateTime::Now(world().dateTime());
    const pb::DateTime start = pb::DateTime::FromBinary(data->WateringStartTime, world().dateTime());
    // Whole minutes, cut down: 29 min 59 s counts as 29, so a 30-minute boost still runs. A start
    // in the future gives 0, and the clamp comes before the narrowing to int.
    const int64_t minutes = (now - start).Ticks() / pb::TimeSpan::TicksPerMinute;
    return int(std::clamp<int64_t>(minutes, 0, std::numeric_limits<int>::max()));
}

bool FlowerStand::CheckBoost() const {
    const GameC* game = GameC::Instance();
    const SaveLoadData* data = Record();
    return game && data && data->LeykaTime <= 0 && game->Level() > 4;
}

void FlowerStand::StartBoostWatch() {
    // One watch serves every extension, because the routine reads the length afresh on each pass.
    if (boostWatch_ && world().routines().IsRunning(boostWatch_)) return;
    boostWatch_ = StartRoutine(CheckEndOfBoost());
}

pb::Routine FlowerStand::CheckEndOfBoost() {
    for (;;) {
        co_await pb::Seconds{2};
        const SaveLoadData* data = Record();
        if (!data) co_return;
        if (int64_t(data->LeykaTime) - MinutesSinceBoostStart() > 0) continue;
        if (SaveLoadData* record = Record()) record->LeykaTime = 0;
        EndBoost();
        co_return;
    }
}

void FlowerStand::EndBoost() {
    if (Watering* can = watering.Get()) {
        can->SetVisible(false);
        can->StopAnim();
    }
    BoosterIndex = 1;
}

void FlowerStand::StartBoost() {
    SaveLoadData* data = Record();
    if (!data) return;
    BoosterIndex = 0.5f;
    if (Watering* can = watering.Get()) can->StartAnim();
    // Must test the old length before 30 is added. A boost bought 20 minutes into a 30-minute one
    // keeps its start and becomes 60 long, leaving 40.
    if (data->LeykaTime <= 0) data->WateringStartTime = pb::DateTime::Now(world().dateTime()).ToBinary();
    data->LeykaTime = SaturatingAdd(data->LeykaTime, 30);
    SaveRecord();
    RefreshLastOpen();
    // A boost bought in the open garden ends by the same watch as one found on opening.
    StartBoostWatch();
}

} // namespace game
