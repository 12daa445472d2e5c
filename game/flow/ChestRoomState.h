#pragma once
#include "engine/core/Event.h"
#include "game/core/State.h"

namespace game {

class UIForm;

/// The chest room after a win with three keys; its exit decides between the next level and
/// the garden, and settles the pack counter on the way out.
class ChestRoomState : public State {
  public:
    void OnStart() override;
    void OnEnd() override;
    /// The chest room's close listener.
    void CloseForm(UIForm& form);
    void DoContinue() {}

  private:
    pb::ListenerId closeListener_ = 0;
};

} // namespace game
