#pragma once
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"

namespace pb {
class Button;
}

namespace game {

/// A form closed by its own button.
class ButtonUIForm : public UIForm {
  public:
    pb::Handle<pb::Button> CloseButton;

    void InitInternal() override;
    void OnButtonClick() { Close(); }
};

} // namespace game
