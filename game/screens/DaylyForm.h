#pragma once
#include "engine/scene/Component.h"
#include "game/flow/UIForm.h"

namespace game {

// Places kept for a daily reward and a welcome-back screen; they have no behaviour yet.

class DaylyForm : public UIForm {
  public:
    void InitInternal() override { UIForm::InitInternal(); }
};

class DailyReward : public pb::Component {};

class WelcomeBackForm : public pb::Component {};

} // namespace game
