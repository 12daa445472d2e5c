/*
 * Shows how long the booked watering still runs, as text and as two bars. Each update takes the
 * booked minutes and the start time from the saved record, works out the time left, and passes it
 * through the bar setup, which also writes the formatted time. With nothing booked, the same path
 * draws a resting state. The record is saved at the end of each update.
 */
#include "game/garden/LeykaTime.h"
#include "engine/core/Translate.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"

#include <algorithm>

namespace game {

namespace {

void SetRightAnchor(const pb::Handle<pb::UiImage>& image, float share) {
    pb::UiImage* bar = image.Get();
    pb::UiRect* rect = bar ? bar->GetComponent<pb::UiRect>() : nullptr;
    // A clock set back makes the remaining time longer than the booked one: the bar stays full.
    if (rect) rect->anchorMax = glm::vec2(std::clamp(share, 0.0f, 1.0f), 1.0f);
}

} // namespace

// Once a larger unit is written, the smaller ones follow even at zero, so one hour gives "1h 0m
// 0s" and 59 seconds just "59s".
std::string LeykaTime::GetFormatedTimeSpan(pb::TimeSpan t) {
    std::string text;
    // TRANSLATORS: the parts of a time left ("2d 3h 4m 5s"): days, hours, minutes, seconds.
    if (t.Days() > 0) text += pb::TrFormat("{}d", t.Days()) + " ";
    if (!text.empty() || t.Hours() > 0) text += pb::TrFormat("{}h", t.Hours()) + " ";
    if (!text.empty() || t.Minutes() > 0) text += pb::TrFormat("{}m", t.Minutes()) + " ";
    if (!text.empty() || t.Seconds() > 0) text += pb::TrFormat("{}s", t.Seconds());
    return text;
}

void LeykaTime::SetupProgressBar(float from, float to, float max, pb::TimeSpan time) {
    // A max of zero or less gives empty bars instead of a division by zero.
    SetRightAnchor(bar1, max > 0 ? from / max : 0);
    SetRightAnchor(bar2, max > 0 ? to / max : 0);
    if (pb::UiText* label = progressBarTimer.Get()) {
        label->translate = false; // the time's units are translated as it is written
        label->text = GetFormatedTimeSpan(time);
    }
}

void LeykaTime::Update() {
    GameC* game = GameC::Instance();
    if (!game) return;
    SaveLoadData& data = game->SaveLoadSystem().Data();
    const int booked = data.LeykaTime;
    const pb::DateTime start = pb::DateTime::FromBinary(data.WateringStartTime, world().dateTime());
    const pb::TimeSpan remaining = (start + pb::TimeSpan(int64_t(booked) * pb::TimeSpan::TicksPerMinute)) -
                                   pb::DateTime::Now(world().dateTime());
    if (pb::GameObject* shown = panel.Get()) shown->SetActive(booked >= 1);
    if (booked >= 1) {
        if (pb::UiText* caption = textOpenStage.Get()) caption->text = pb::N_("KEEPS WATERING");
        if (pb::UiText* timer = boosterTimerText.Get()) {
            timer->gameObject().SetActive(true);
            timer->translate = false;
            timer->text = GetFormatedTimeSpan(remaining);
        }
        // The scale is the booking plus 30 minutes, so the booked bar never fills the width: 30
        // booked with 15 left gives 15/60 = 0.25 and 30/60 = 0.5. The sum is made in 64 bits so
        // that a huge booking cannot overflow.
        SetupProgressBar(float(remaining.TotalMinutes()), float(booked), float(int64_t(booked) + 30), remaining);
    } else {
        if (pb::UiText* caption = textOpenStage.Get()) caption->text.clear();
        if (pb::UiText* timer = boosterTimerText.Get()) timer->gameObject().SetActive(false);
        SetupProgressBar(1, 1, 30, remaining);
        // Must come after SetupProgressBar, which writes its own text into this label.
        if (pb::UiText* label = progressBarTimer.Get()) label->text = "0:00";
        data.LeykaTime = 0;
    }
    game->SaveLoadSystem().Save();
}

} // namespace game
