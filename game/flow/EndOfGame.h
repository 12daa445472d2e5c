#pragma once
#include "game/core/State.h"
#include "game/flow/EndParam.h"

#include <string>

namespace game {

/// Ends a level: stops and unloads it, then by how it ended loads the next level, opens the
/// chest room or goes to the garden.
class EndOfGame : public State {
public:
    game::EndParam EndParam = game::EndParam::Restart;

    void SetParametrs(const StateParams& stateParams) override;
    void OnStart() override;

    /// The state the flow would go on to but cannot yet (the garden and the chest room are
    /// still being built); empty when the flow went on.
    const std::string& PendingState() const { return pendingState_; }
    /// The "Complite" value the garden would have been given.
    bool PendingComplite() const { return pendingComplite_; }

private:
    void OnWin();
    void ToGarden(bool complite);
    void ToChestRoom();

    std::string pendingState_;
    bool pendingComplite_ = false;
};

/// Starts EndOfGame with a table holding only "EndParam".
void StartEndOfGame(EndParam how);

} // namespace game
