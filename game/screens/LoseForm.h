#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Translate.h"
#include "game/flow/UIForm.h"

namespace game {

class Notice;

/// The lose screen: back to the garden, try again, or skip the level for a rewarded ad.
class LoseForm : public UIForm {
public:
    static constexpr const char* SkipPlacement = "skip_level";

    /// Cleared at every showing; nothing reads it.
    bool restart = false;

    void ShowInternal() override;

    void Home();
    void Restart();
    static constexpr const char* NoVideoMessage = pb::N_("No video available, try again soon");

    /// Tells the player when Skip finds no video ready.
    pb::Handle<game::Notice> noVideo;

    /// Shows the rewarded ad, or says that none is ready.
    void Skip();
};

} // namespace game
