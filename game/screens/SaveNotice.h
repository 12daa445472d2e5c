#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Translate.h"
#include "engine/scene/Component.h"

#include <string>

namespace pb {
class GameObject;
class UiText;
} // namespace pb

namespace game {

/// A small line over every screen that tells the player when progress is at risk: while saves
/// fail (a full disk) it stays up, and after a damaged store was replaced by a fresh one it
/// shows for a few seconds.
class SaveNotice : public pb::Component {
  public:
    static constexpr const char* kCannotSave = pb::N_("Progress cannot be saved right now");
    static constexpr const char* kStoreReplaced = pb::N_("Your save was damaged, so a new game began");
    /// How long the damaged-store line stays, in real seconds.
    static constexpr float kShownSeconds = 6;

    pb::Handle<pb::GameObject> Panel;
    pb::Handle<pb::UiText> Label;

    void Start() override;
    void Update() override;

    /// What the notice says now; empty while it is hidden.
    const std::string& Shown() const { return shown_; }

  private:
    void Show(const std::string& text);

    double replacedUntil_ = -1;
    std::string shown_;
};

} // namespace game
