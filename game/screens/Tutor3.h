#pragma once
#include "engine/core/Event.h"
#include "engine/core/Translate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace pb {
class Button;
class GameObject;
class UiText;
} // namespace pb

namespace game {

class FlowerStand;

/// The garden tutorial at level 4: only the buy button works; after one purchase the player
/// merges on the stand; the first merge into a new stage points at play, and play ends it.
class Tutor3 : public pb::Component {
  public:
    /// The first Tutor3 created (null when there is none).
    static Tutor3* Instance() { return instance; }

    pb::Handle<pb::Button> _play;
    pb::Handle<pb::Button> _buy;
    pb::Handle<pb::Button> _store;
    /// The hand pointing at play.
    pb::Handle<pb::GameObject> _anim;
    /// The tutorial overlay (its hint card).
    pb::Handle<pb::GameObject> _off;
    /// The hint card's text, one message per step.
    pb::Handle<pb::UiText> _message;
    std::string buyMessage = pb::N_("Tap the flower button to buy your first flower");
    std::string mergeMessage = pb::N_("Drag a flower onto an equal one to merge them");
    /// While the bought flower still sits in its gift box.
    std::string openMessage = pb::N_("Tap the gift box to open it");
    std::string playMessage = pb::N_("A new flower! Now play the next level");
    bool _tutor = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void StartTutor();
    void SecondStage();
    void ThirdStage();
    void Finish();
    bool TutorOn() const { return _tutor; }

    /// How long a lesson must stay impossible before the tutorial lets the player go.
    static constexpr float kBlockedSeconds = 1;

  private:
    void SetMessage(const std::string& text);
    /// The step waits on something the stand cannot give: a free place to buy into, money or
    /// earnings to buy with, or a pair to merge, with nothing on its way that could bring one.
    bool LessonBlocked(FlowerStand& stand) const;

    enum class Step { Off, Buy, Merge, Play };
    Step step_ = Step::Off;
    static Tutor3* instance;
    float blockedSeconds_ = 0;
    pb::ListenerId buyListener_ = 0;
    pb::ListenerId playListener_ = 0;
};

} // namespace game
