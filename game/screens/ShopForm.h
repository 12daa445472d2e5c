#pragma once
#include "game/flow/UIForm.h"

namespace game {

/// The frame of the flower shop; while it is open the stand's flowers stay put.
class ShopForm : public UIForm {
  public:
    void InitInternal() override {}
    void ShowInternal() override;
    void HideInternal() override;

    /// 1 closes the first shop back to the first garden screen, 2 the second; others nothing.
    void CloseShopButton(int i);
};

} // namespace game
