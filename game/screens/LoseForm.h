#pragma once
#include "game/flow/UIForm.h"

namespace game {

/// The lose screen: back to the garden, try again, or skip the level for a rewarded ad.
class LoseForm : public UIForm {
public:
    static constexpr const char* SkipPlacement = "skip_level";

    /// Cleared at every showing; nothing reads it.
    bool restart = false;

    void ShowInternal() override;

    void Home();
    void Restart();
    /// Does nothing while no rewarded ad is ready.
    void Skip();
};

} // namespace game
