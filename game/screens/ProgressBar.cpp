/*
 * Keeps the shop stage and its points, draws them and writes them to the save. InitInternal loads
 * both from the record and looks up the matching threshold; after that SetValue takes in new
 * points, raises the stage, notifies listeners and saves.
 */
#include "game/screens/ProgressBar.h"

#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/services/AnalyticsHelper.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace game {

int ProgressBar::Threshold(int atStage) const {
    // Without a table the threshold already in force stays.
    if (stageProgress.empty()) return nextLevelStage;
    const int last = static_cast<int>(stageProgress.size()) - 1;
    return stageProgress[static_cast<size_t>(std::clamp(atStage, 0, last))];
}

void ProgressBar::InitInternal() {
    UIForm::InitInternal();
    GameC* game = GameC::Instance();
    if (game) {
        const SaveLoadData& record = game->SaveLoadSystem().Data();
        stage = record.ShopStage;
        progressValue = static_cast<float>(record.ShopProgress);
    }
    ShowStage();
    nextLevelStage = Threshold(stage);
    ShowPoints();
}

void ProgressBar::SetValue(float v) {
    progressValue += std::trunc(v);
    GameC* game = GameC::Instance();
    // With thresholds 6 and 10, stage 0 and 4 points, adding 3.7 counts as 3: 7 reaches 6, so the
    // stage becomes 1, 1 point carries over and the next threshold is 10.
    if (progressValue >= static_cast<float>(nextLevelStage)) {
        stage = SaturatingAdd(stage, 1);
        progressValue -= static_cast<float>(nextLevelStage);
        ShowStage();
        nextLevelStage = Threshold(stage);
        // Stored before the notification, so a listener that reads the record already finds the
        // new stage.
        if (game) game->SaveLoadSystem().Data().ShopStage = stage;
        NewStageShop.Notify();
        AnalyticsHelper::SendLevelUpEvent(stage + 1);
    }
    ShowPoints();
    if (game) {
        game->SaveLoadSystem().Data().ShopProgress = ClampToInt(static_cast<int64_t>(progressValue));
        game->SaveLoadSystem().Save();
    }
}

void ProgressBar::SetStage(int) {
    ShowStage();
}

void ProgressBar::ShowStage() {
    if (pb::UiText* t = StageText.Get()) t->text = fmt::format("{}", int64_t(stage) + 1);
}

void ProgressBar::ShowPoints() {
    if (pb::UiText* t = Text.Get()) t->text = fmt::format("{}", progressValue);
    if (pb::UiText* t = NextLevelStage.Get()) t->text = fmt::format("/{}", nextLevelStage);
    if (pb::UiImage* bar = Bar.Get())
        bar->fillAmount = nextLevelStage > 0
                              ? std::clamp(progressValue / static_cast<float>(nextLevelStage), 0.0f, 1.0f)
                              : 0;
}

} // namespace game
