#pragma once
#include "engine/core/Translate.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace pb {
class GameObject;
}

namespace game {

class MenuUI;

/// Draws the eye to the level panel's restart button when the level's balls rest where no
/// move of the player will free them: the button swells and settles, over and over, and the
/// first time in a run a short "Stuck? Restart" shows beside it for a few seconds.
class RestartPulse : public pb::Component {
public:
    static constexpr float kPeriod = 0.9f;
    static constexpr float kSwell = 0.16f;
    static constexpr float kLabelSeconds = 4;
    static constexpr const char* kLabel = pb::N_("Stuck? Restart");

    /// Starts or stops the pulse on the restart button of `menu`'s level panel.
    static void Show(MenuUI& menu, bool on);
    /// The pulse of the restart button, if it has one.
    static RestartPulse* Of(MenuUI& menu);

    bool pulsing() const { return pulsing_; }
    /// The label is showing.
    bool labelShown() const;

    /// The next pulse shows the label again (a fresh run, for tests).
    static void ForgetLabel() { labelSeen_ = false; }

    void OnDisable() override;

private:
    void Begin();
    void End();
    pb::Routine Pulse();
    pb::Routine HideLabelLater();

    bool pulsing_ = false;
    pb::Handle<pb::GameObject> label_;
    /// The label shows the first time in a run only.
    static bool labelSeen_;
};

} // namespace game
