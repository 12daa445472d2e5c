#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"

namespace pb {
class UiText;
}

namespace game {

/// The coin counter over every screen, written short (12.3K).
class CoinsForm : public UIForm {
  public:
    pb::Handle<pb::UiText> CoinsCount;

    void InitInternal() override;
    void ShowInternal() override;
    void OnDestroy() override;

    void OnCoinsChangeFunc(int count);

  private:
    pb::ListenerId coinsListener_ = 0;
};

} // namespace game
