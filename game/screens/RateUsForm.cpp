#include "game/screens/RateUsForm.h"

#include "engine/core/DateTime.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"

#include <algorithm>
#include "game/services/KitServices.h"

namespace game {

int64_t RateUsForm::NowSeconds() const {
    static const int64_t epoch = pb::DateTime::CivilTicks(2020, 1, 1);
    const int64_t ticks = pb::DateTime::Now(world().dateTime()).Ticks() - epoch;
    return ticks / pb::TimeSpan::TicksPerSecond;
}

void RateUsForm::Show() {
    GameC* game = GameC::Instance();
    if (!game) return;
    SaveLoadData& record = game->SaveLoadSystem().Data();
    if (record.RateUsShowed) return;
    if (record.Level < settings.MinLevelToShow) return;
    // Measured in 64 bits: seconds since 2020 pass the record's int range in 2088, where the
    // saved time stops (the prompt then waits for nothing but its delay from that moment).
    const int64_t now = NowSeconds();
    if (record.RateUsLastShowTime > 0 && now - record.RateUsLastShowTime < settings.TimeDelay) return;
    record.RateUsLastShowTime = std::max(ClampToInt(now), 0);
    UIForm::Show();
}

void RateUsForm::Rate() {
    if (KitServices* kits = GameKits())
        if (kits->openUrl) kits->openUrl(settings.GooglePlayURL);
    if (GameC* game = GameC::Instance()) {
        game->SaveLoadSystem().Data().RateUsShowed = true;
        game->SaveLoadSystem().Save();
    }
    Close();
}

} // namespace game
