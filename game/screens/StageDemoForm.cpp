/*
 * Links the garden to the shop-level progress bar: it sets the bar up, passes points on to it and
 * lends out its new-stage event, or a list of its own while there is no bar.
 */
#include "game/screens/StageDemoForm.h"

#include "game/screens/ProgressBar.h"

namespace game {

void StageDemoForm::InitInternal() {
    game::ProgressBar* bar = ProgressBar.Get();
    if (!bar) return;
    bar->InitInternal();
    if (bar->AutoHideOnInit) bar->HideSilent();
}

void StageDemoForm::ShowInternal() {
    UIForm::ShowInternal();
}

void StageDemoForm::AddValue(float points) {
    if (game::ProgressBar* bar = ProgressBar.Get()) bar->SetValue(points);
}

pb::Event<>& StageDemoForm::NewStageShop() {
    game::ProgressBar* bar = ProgressBar.Get();
    return bar ? bar->NewStageShop : fallback_;
}

} // namespace game
