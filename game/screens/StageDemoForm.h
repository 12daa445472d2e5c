#pragma once
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"
#include "game/garden/GardenPorts.h"

namespace game {

class ProgressBar;

/// The frame of the shop-level progress bar that the garden states show.
class StageDemoForm : public UIForm, public IStageProgress {
  public:
    pb::Handle<game::ProgressBar> ProgressBar;

    void InitInternal() override;
    void ShowInternal() override;

    void AddValue(float points) override;
    pb::Event<>& NewStageShop() override;

  private:
    // Listeners that subscribe before the bar exists still need a list.
    pb::Event<> fallback_;
};

} // namespace game
