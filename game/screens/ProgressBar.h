#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"

#include <vector>

namespace pb {
class UiImage;
class UiText;
} // namespace pb

namespace game {

/// The shop level and its points: every merge adds points, and reaching the current
/// threshold raises the level by one (the stands then open places and shop tabs).
class ProgressBar : public UIForm {
  public:
    pb::Handle<pb::UiImage> Bar;
    pb::Handle<pb::UiText> Text;
    pb::Handle<pb::UiText> StageText;
    pb::Handle<pb::UiText> NextLevelStage;
    /// Points needed to leave each stage; past the last entry the last one repeats.
    std::vector<int> stageProgress;
    pb::Event<> NewStageShop;
    float progressValue = 0;
    int stage = 0;
    int finafeStage = 0;
    int nextLevelStage = 6;

    void InitInternal() override;

    float Value() const { return progressValue; }
    /// Adds the whole part of `v`; at most one stage rise per call, the rest carried over.
    void SetValue(float v);
    int Stage() const { return stage; }
    /// Only refreshes the level label.
    void SetStage(int);
    void Reset() { SetValue(0); }

    /// The threshold of a stage.
    int Threshold(int atStage) const;

  private:
    void ShowPoints();
    void ShowStage();
};

} // namespace game
