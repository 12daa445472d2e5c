/*
 * Drives the panel from two saved values, the booked minutes and the start time. On each frame
 * Update works out the time left, then hands it to the texts and to SetupProgressBar, which sets
 * the bar widths and the label. No countdown is stored between frames, so the display follows the
 * clock and the record alone.
 */
#include "game/garden/LeykaTime.h"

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

std::string LeykaTime::GetFormatedTimeSpan(pb::TimeSpan t) {
    std::string text;
    if (t.Days() > 0) text += std::to_string(t.Days()) + "d ";
    // Once a larger unit is written, the smaller ones follow even at zero: one day and five
    // seconds gives "1d 0h 0m 5s", two minutes gives "2m 0s".
    if (!text.empty() || t.Hours() > 0) text += std::to_string(t.Hours()) + "h ";
    if (!text.empty() || t.Minutes() > 0) text += std::to_string(t.Minutes()) + "m ";
    if (!text.empty() || t.Seconds() > 0) text += std::to_string(t.Seconds()) + "s";
    return text;
}

void LeykaTime::SetupProgressBar(float from, float to, float max, pb::TimeSpan time) {
    // Without a positive maximum both bars go to zero width instead of dividing by zero.
    SetRightAnchor(bar1, max > 0 ? from / max : 0);
    SetRightAnchor(bar2, max > 0 ? to / max : 0);
    if (pb::UiText* label = progressBarTimer.Get()) label->text = GetFormatedTimeSpan(time);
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
        if (pb::UiText* caption = textOpenStage.Get()) caption->text = "KEEPS WATERING";
        if (pb::UiText* timer = boosterTimerText.Get()) {
            timer->gameObject().SetActive(true);
            timer->text = GetFormatedTimeSpan(remaining);
        }
        // The 30 added minutes keep the booked bar short of full: with 60 booked and 45 left, bar1
        // ends at 45/90 = 0.5 and bar2 at 60/90 = 0.67. The sum is taken in 64 bits so a huge
        // booking cannot overflow int.
        SetupProgressBar(float(remaining.TotalMinutes()), float(booked), float(int64_t(booked) + 30), remaining);
    } else {
        if (pb::UiText* caption = textOpenStage.Get()) caption->text.clear();
        if (pb::UiText* timer = boosterTimerText.Get()) timer->gameObject().SetActive(false);
        SetupProgressBar(1, 1, 30, remaining);
        // Must come after SetupProgressBar, which writes its own text into the same label.
        if (pb::UiText* label = progressBarTimer.Get()) label->text = "0:00";
        data.LeykaTime = 0;
    }
    game->SaveLoadSystem().Save();
}

} // namespace game
