#include "game/screens/RateUsForm.h"

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/flow/MenuUI.h"
#include "game/screens/WinForm.h"
#include "game/services/KitServices.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game {

int64_t RateUsForm::NowSeconds() const {
    static const int64_t epoch = pb::DateTime::CivilTicks(2020, 1, 1);
    const int64_t ticks = pb::DateTime::Now(world().dateTime()).Ticks() - epoch;
    return ticks / pb::TimeSpan::TicksPerSecond;
}

bool RateUsForm::Allowed() const {
    GameC* game = GameC::Instance();
    if (!game) return false;
    const SaveLoadData& record = game->SaveLoadSystem().Data();
    if (record.RateUsShowed) return false;
    if (record.Level < settings.MinLevelToShow) return false;
    // Measured in 64 bits: seconds since 2020 pass the record's int range in 2088, where the
    // saved time stops (the prompt then waits for nothing but its delay from that moment).
    return !(record.RateUsLastShowTime > 0 && NowSeconds() - record.RateUsLastShowTime < settings.TimeDelay);
}

void RateUsForm::Show() {
    if (!Allowed()) return;
    // Over a win the request waits for the stars: the player sees what the level earned first.
    // A win screen left before they land takes the request with it; the next win asks again.
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    auto* win = menu ? dynamic_cast<WinForm*>(menu->WinForm.Get()) : nullptr;
    if (win && win->IsShown() && !win->StarsLanded()) {
        pb::Handle<RateUsForm> self(this);
        win->AfterStars([self] {
            if (RateUsForm* form = self.Get()) form->Present();
        });
        return;
    }
    Present();
}

void RateUsForm::ShowInternal() {
    UIForm::ShowInternal();
    StartRoutine(Rise());
}

pb::Routine RateUsForm::Rise() {
    // The sheet and its shadow start a sheet's height lower and come up with a small overshoot.
    // Their places are read once, as authored: a rise cut short never moves them for good.
    if (rest_.empty())
        for (const char* name : {"Shadow", "Card"})
            if (pb::GameObject* g = gameObject().Find(name))
                if (auto* r = g->GetComponent<pb::UiRect>()) rest_.emplace_back(r, r->anchoredPosition.y);
    constexpr float kDrop = 700;
    for (float t = 0; t < kRiseSeconds; t += world().clock().deltaTime()) {
        const float u = t / kRiseSeconds - 1;
        const float eased = 1 + 2.2f * u * u * u + 1.2f * u * u; // 0 at the start, a little past 1, then 1
        Place(kDrop * (1 - eased));
        co_await pb::NextFrame{};
    }
    Place(0);
}

void RateUsForm::Place(float drop) {
    for (auto& [rect, y] : rest_)
        if (pb::UiRect* r = rect.Get()) r->anchoredPosition.y = y - drop;
}

void RateUsForm::Present() {
    GameC* game = GameC::Instance();
    if (!game || !Allowed()) return;
    game->SaveLoadSystem().Data().RateUsLastShowTime = std::max(ClampToInt(NowSeconds()), 0);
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
