/*
 * Animates the strip of a stage demo. Reset puts the starting icons back and empties the bar;
 * EndStage starts a routine that marks the finished step, fills the bar, shows the next step's
 * icon and then runs the callback.
 */
#include "game/screens/StageProgress.h"

#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"

namespace game {

namespace {

pb::UiImage* Icon(const std::vector<pb::Handle<pb::UiImage>>& icons, int i) {
    return i >= 0 && static_cast<size_t>(i) < icons.size() ? icons[static_cast<size_t>(i)].Get() : nullptr;
}

} // namespace

void StageProgress::SetIcon(int index, const std::vector<Picture>& sprites) {
    pb::UiImage* icon = Icon(Icons, index);
    if (icon && index >= 0 && static_cast<size_t>(index) < sprites.size())
        sprites[static_cast<size_t>(index)].ApplyTo(*icon);
}

void StageProgress::Reset() {
    for (int i = 0; i < kIcons; ++i)
        SetIcon(i, StartSceneIcon);
    if (pb::UiImage* bar = Bar.Get()) bar->fillAmount = 0;
}

void StageProgress::EndStage(int stage, std::function<void()> callback) {
    StartRoutine(EndStageRoutine(stage, std::move(callback)));
}

pb::Routine StageProgress::EndStageRoutine(int stage, std::function<void()> callback) {
    // Stages count from 1 and icons from 0: ending stage 2 marks icon 1, fills the bar to 2/3 and
    // changes icon 2.
    if (pb::UiImage* done = Icon(Icons, stage - 1)) ReadyIcon.ApplyTo(*done);
    if (stage - 1 < 3) {
        pb::Handle<pb::UiImage> bar = Bar;
        const float from = bar ? bar->fillAmount : 0.0f;
        const float to = static_cast<float>(stage) / 3.0f;
        // t grows by 2 a second, so the fill takes about half a second. The handle is tested on
        // each frame, as the image may go away during a wait.
        for (float t = 0; t < 1; t += 2.0f * world().clock().deltaTime()) {
            if (bar) bar->fillAmount = from + (to - from) * t;
            co_await pb::NextFrame{};
        }
        // The loop stops short of t = 1, so the exact end value is set here.
        if (bar) bar->fillAmount = to;
        SetIcon(stage, NextSceneIcon);
    } else {
        // The last step has nothing left to fill, only a short pause before the callback.
        co_await pb::Seconds{0.3f};
    }
    if (callback) callback();
}

} // namespace game
