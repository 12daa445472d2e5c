/*
 * Tears down the level that has just ended and picks what follows. StartEndOfGame packs the
 * outcome into the state's parameters, SetParametrs reads it back, and OnStart branches on it, so
 * it has to be set before OnStart runs. Restart and Skip start a game at once, Lose and Home go to
 * the garden, and a win may lead to the chest room, the next level or the garden.
 */
#include "game/flow/EndOfGame.h"

#include "engine/core/Log.h"
#include "game/core/GameBackManager.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/core/Saturate.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/MenuUI.h"
#include "game/flow/MetaGameState.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/MetaForm.h"
#include "game/flow/PlanelForm.h"
#include "game/levels/BallGameScene.h"
#include "game/services/AdsHelper.h"

namespace game {

namespace {

// Compared with Level after the win, and also the threshold above which wins show an interstitial.
constexpr int kCoinsLevel = 4;
constexpr int kLevelCoins = 150;

PlanelForm* Panel(GameC& game) {
    game::MenuUI* menu = game.MenuUI();
    return menu ? menu->PlaneForm.Get() : nullptr;
}

} // namespace

// False when there is no menu or panel, so a win then goes on to the next level.
bool PackFinished(GameC& game) {
    PlanelForm* panel = Panel(game);
    return panel && panel->CheckFinishLevelsStack();
}

void StartEndOfGame(EndParam how) { State::Start<EndOfGame>(StateParams{{"EndParam", how}}); }

void EndOfGame::SetParametrs(const StateParams& stateParams) { TryGetParam(stateParams, "EndParam", EndParam); }

void EndOfGame::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (PlanelForm* panel = Panel(*game)) panel->Hide();
    if (GameScene* scene = game->BallGameScene.base()) scene->StopScene();
    if (game::GameBackManager* back = game->GameBackManager.Get()) back->StopScene();
    if (game::LevelManager* levels = game->LevelManager.Get()) levels->UnloadLevel();
    // Counted before the branch, so restarts and skips raise it too.
    ++game->Game;
    switch (EndParam) {
    case game::EndParam::Restart:
        game->StartNewGame();
        break;
    case game::EndParam::Skip:
        // Skip advances Level itself; on a win that has already happened.
        game->SetLevel(SaturatingAdd(game->Level(), 1));
        game->StartNewGame();
        break;
    case game::EndParam::Win:
        OnWin();
        break;
    case game::EndParam::Lose:
    case game::EndParam::Home:
        if (PackFinished(*game)) {
            game->SaveLoadSystem().Data().PuckLevelsComplite = 0;
            game->SaveLoadSystem().Save();
        }
        ToGarden(false);
        break;
    }
}

int WinCoins(int levelAfterWin) { return levelAfterWin == kCoinsLevel ? kLevelCoins : 0; }

void EndOfGame::OnWin() {
    GameC& game = *GameC::Instance();
    // The win state has already advanced Level: 4 here means level 3 was just won.
    if (const int coins = WinCoins(game.Level()); coins > 0) game.AddCoins(coins);
    // Strictly greater: the win that brings Level to 4 pays 150 coins and shows no ad, while Level
    // 5 pays none and asks for one.
    if (game.Level() > kCoinsLevel)
        if (AdsHelper* ads = AdsHelper::Instance()) ads->ShowInterstitial();
    PlanelForm* panel = Panel(game);
    // Checked before the pack, whose counter stays untouched here because ChestRoomState settles
    // it on closing.
    if (panel && panel->OnShowChestRoom()) {
        ToChestRoom();
        return;
    }
    if (!PackFinished(game)) {
        game.StartNewGame();
        return;
    }
    // Cleared only after PackFinished has been read, and before Save so that the zero is what gets
    // stored.
    game.SaveLoadSystem().Data().PuckLevelsComplite = 0;
    game.SaveLoadSystem().Save();
    ToGarden(true);
}

void EndOfGame::ToGarden(bool complite) {
    GameC& game = *GameC::Instance();
    if (complite) {
        FlowerStand* stand = game.FlowerStand.Get();
        game::MenuUI* menu = game.MenuUI();
        MetaForm* screen = menu ? menu->MetaForm.Get() : nullptr;
        if (stand && screen && stand->CheckBoost()) screen->OpenWateringPanel();
    }
    State::Start<MetaGameState>(StateParams{{"Complite", complite}});
}

void EndOfGame::ToChestRoom() { State::Start<ChestRoomState>(); }

} // namespace game
