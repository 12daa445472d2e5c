#include "game/core/GameC.h"

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameBackManager.h"
#include "game/core/GameScene.h"
#include "game/core/InputController.h"
#include "game/core/Saturate.h"
#include "game/flow/MenuUI.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/StartNewGame.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/FlowerStandTwo.h"
#include "game/levels/Ball.h"
#include "game/levels/BallsScheme.h"
#include "game/services/AnalyticsHelper.h"
#include "game/services/KitServices.h"
#include "kits/haptics/Haptics.h"

#include <algorithm>
#include <exception>

namespace game {

GameC* GameC::instance = nullptr;

GameC::~GameC() = default;

game::MenuUI* GameC::MenuUI() const {
    return menuUI.Get();
}

void GameC::Awake() {
    if (!instance) instance = this;
    pb::KeyValueStore* store = nullptr;
    if (auto* storage = world().GetSystem<pb::StorageSystem>()) store = &storage->store();
    if (!store || !store->IsOpen()) {
        pb::log::Error("GameC: the world has no open key-value store; progress will not be kept");
        if (!store) {
            unsavedStore_ = std::make_unique<pb::KeyValueStore>();
            store = unsavedStore_.get();
        }
    }
    saveLoadSystem = std::make_unique<game::SaveLoadSystem>(*store);
    SaveLoadData& data = saveLoadSystem->Data();
    coins = data.Coins;
    level = data.Level;
    FirstStart = data.FirstGame;
    pb::log::Debug("{}", FirstStart);
}

void GameC::Start() {
    world().clock().targetFrameRate = 60;
    AnalyticsHelper::Init();
    // Each report depends on the record's Technical flag, which is cleared only after the last
    // step, so a start-up cut short reports again next time.
    Technical("01_Init", true);
    if (game::MenuUI* menu = menuUI.Get()) menu->Init();
    if (game::InputController* input = InputController.Get()) input->Init();
    Technical("02_Input_Init", false);
    if (GameScene* stand = FlowerStand.base()) stand->Init();
    Technical("03_Meta_Init", false);
    if (GameScene* shop = Shop.base()) shop->Init();
    Technical("04_Shop_Init", false);
    if (game::MusicManager* music = MusicManager.Get()) music->Init();
    if (game::SoundManager* sound = SoundManager.Get()) sound->Init();
    if (pb::kits::Haptics* haptics = GameHaptics())
        haptics->SetEnabled(saveLoadSystem->Data().Settings.VibrationEnabled);
    if (game::GameBackManager* back = GameBackManager.Get()) back->Init();
    try {
        Ball::BallsScheme = world().resources().Get<game::BallsScheme>(kBallsSchemeResource);
    } catch (const std::exception& e) {
        // A broken content file must not stop the start-up; the balls keep their plain looks.
        pb::log::Error("GameC: the \"{}\" resource could not be made: {}", kBallsSchemeResource, e.what());
    }
    // ResumeFinishedPack has already started a state when it returns true, so exactly one of the
    // two paths picks the first state.
    if (!ResumeFinishedPack()) State::Start<game::StartNewGame>();
    Technical("05_StartLevel_Init", false);
    saveLoadSystem->Data().Technical = false;
    saveLoadSystem->Save();
}

bool GameC::ResumeFinishedPack() {
    game::MenuUI* menu = menuUI.Get();
    PlanelForm* panel = menu ? menu->PlaneForm.Get() : nullptr;
    SaveLoadData& data = saveLoadSystem->Data();
    // A count of 0 means no level of the pack is done, so there is no end to resume and the normal
    // start follows.
    if (!panel || data.PuckLevelsComplite == 0 || !panel->CheckFinishLevelsStack()) return false;
    // The win of the pack's last level was saved, its way out was not: go where Continue
    // would have gone, so the next pack counts from 0 and the garden visit is not lost.
    pb::log::Info("The last pack was finished when the game ended; resuming at its end");
    if (panel->OnShowChestRoom()) {
        State::Start<ChestRoomState>();
        return true;
    }
    // Continue never ran (it would have settled the count), so neither did its coins. Not so
    // for the chest room above: a game may also have ended inside it, after Continue paid.
    if (const int won = WinCoins(level); won > 0) AddCoins(won);
    // Cleared and saved before the garden opens, so a game that ends there finds 0 at the next
    // start and does not pay the pack again.
    data.PuckLevelsComplite = 0;
    saveLoadSystem->Save();
    State::Start<MetaGameState>(StateParams{{"Complite", true}});
    return true;
}

void GameC::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameC::SetLevel(int value) {
    // Level 0 or below has no scene to load.
    level = std::max(value, 1);
    saveLoadSystem->Data().Level = level;
    saveLoadSystem->Save();
}

// The 64-bit argument lets AddCoins form its sum before the clamp: 2,000,000,000 plus
// 2,000,000,000 would not fit an int. Taking 50 from 30 arrives as -20 and becomes 0. Listeners
// are told last, once member and record agree.
void GameC::SetCoins(int64_t value) {
    coins = ClampCoins(value);
    saveLoadSystem->Data().Coins = coins;
    saveLoadSystem->Save();
    OnCoinsChange.Notify(coins);
}

void GameC::SaveOnQuit() {
    if (game::FlowerStand* stand = FlowerStand.Get()) stand->SaveOnQuit();
    // The second stand saves itself too once a state has opened it; it shares the record's
    // entries and is the one in use then, so it saves last.
    if (auto* second = world().FindComponent<game::FlowerStandTwo>(true)) second->SaveOnQuit();
    saveLoadSystem->Save();
    if (auto* storage = world().GetSystem<pb::StorageSystem>()) storage->store().Flush();
}

void GameC::StartNewGame() {
    State::Start<game::StartNewGame>();
}

void GameC::DelayInvoke(float t, std::function<void()> p) {
    StartRoutine(Delay(t, std::move(p)));
}

// Both parameters are taken by value because the routine outlives the call that started it; an
// empty `p` makes it a plain wait.
pb::Routine GameC::Delay(float t, std::function<void()> p) {
    co_await pb::Seconds{t};
    if (p) p();
}

void GameC::Technical(const std::string& events, bool b) {
    if (saveLoadSystem->Data().Technical) AnalyticsHelper::SendTechnicalCohortEvent(events, b);
}

} // namespace game
