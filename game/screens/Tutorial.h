#pragma once
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"
#include "game/garden/GardenPorts.h"

#include <string>
#include <vector>

namespace pb {
class Animator;
class UiImage;
class UiText;
} // namespace pb

namespace game {

enum class TutorialStages : int { Start = 0, Stage1 = 1, Stage2 = 2, Stage3 = 3, Stage4 = 4 };
enum class TutorialMode : int { Tap = 1, Hold = 2, HoldAndSwipe = 3 };

struct TutorialData {
    std::string Message;
    TutorialMode Mode = TutorialMode::Tap;
};

/// A gesture hint with a message; each stage past Start is shown once per installation. It is
/// also where the stand finds the garden tutorial (Tutor3) that a first merge moves on.
class Tutorial : public UIForm, public IGardenTutorial {
  public:
    pb::Handle<pb::UiImage> Icon;
    pb::Handle<pb::UiImage> Outline;
    pb::Handle<pb::UiText> Text;
    pb::Handle<pb::Animator> animator;
    /// Indexed by stage.
    std::vector<game::TutorialData> TutorialData;
    TutorialStages tutorialForm = TutorialStages::Start;

    void InitInternal() override {}
    void ShowInternal() override;
    void HideInternal() override;

    TutorialStages TutorialForm() const { return tutorialForm; }
    /// Shows the form for Start, and for a later stage only while it was never shown.
    void SetTutorialForm(TutorialStages v);
    /// Fits the input controller's idle notification: shown while the player waits.
    void OnUserDelay(bool delay);

    bool TutorialRunning() const override;
    /// Stage 3 points at play (the first merge into a new stage).
    void AdvanceTo(int stage) override;
};

} // namespace game
