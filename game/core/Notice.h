#pragma once
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <string>

namespace pb {
class GameObject;
class UiText;
} // namespace pb

namespace game {

/// A short message to the player that goes away by itself ("No video available, try again
/// soon"). It only shows: its panel takes no touches, so nothing under it is blocked.
class Notice : public pb::Component {
  public:
    /// Shown while a message is up.
    pb::Handle<pb::GameObject> panel;
    pb::Handle<pb::UiText> text;
    /// Real seconds a message stays up.
    float seconds = 2.5f;

    /// Shows the message for `seconds`, replacing one already up (its time starts again).
    void Show(const std::string& message);
    bool Showing() const;
    const std::string& Message() const { return message_; }

    void Awake() override;
    /// A notice whose screen closes goes with it, so it never reappears stale.
    void OnDisable() override;

  private:
    pb::Routine HideLater(float wait);
    void Hide();

    std::string message_;
    pb::RoutineId hide_ = 0;
};

} // namespace game
