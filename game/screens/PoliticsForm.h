#pragma once
#include "game/flow/UIForm.h"

namespace game {

/// Brings up the consent kit's terms-of-service dialog on its own, without a callback (the
/// level flow's consent state shows the same dialog directly).
class PoliticsForm : public UIForm {
public:
    void ShowInternal() override;
};

} // namespace game
