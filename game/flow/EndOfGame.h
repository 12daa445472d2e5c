#pragma once
#include "game/core/State.h"
#include "game/flow/EndParam.h"

namespace game {

class GameC;

/// Ends a level: stops and unloads it, then by how it ended loads the next level, opens the
/// chest room or goes to the garden.
class EndOfGame : public State {
public:
    game::EndParam EndParam = game::EndParam::Restart;

    void SetParametrs(const StateParams& stateParams) override;
    void OnStart() override;

private:
    void OnWin();
    void ToGarden(bool complite);
    void ToChestRoom();
};

/// Whether the level panel counts the pack as played through (its stack of won levels is full).
bool PackFinished(GameC& game);

/// Coins a win pays when it has advanced Level to `levelAfterWin` (0 for most levels).
int WinCoins(int levelAfterWin);

/// Starts EndOfGame with a table holding only "EndParam".
void StartEndOfGame(EndParam how);

} // namespace game
