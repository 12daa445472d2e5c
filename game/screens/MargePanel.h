#pragma once
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"
#include "game/garden/GardenPorts.h"

namespace pb {
class UiText;
}

namespace game {

/// Names the flower type just grown while the stand presents it.
class MargePanel : public UIForm, public IMargePanel {
  public:
    pb::Handle<pb::UiText> FlowerName;

    void InitInternal() override { UIForm::InitInternal(); }
    void ShowInternal() override { UIForm::ShowInternal(); }
    void HideInternal() override { UIForm::HideInternal(); }

    void SetFlowerName(const std::string& name) override;
};

} // namespace game
