#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/KeyValueStore.h"
#include "engine/scene/Component.h"
#include "game/core/SaveLoadSystem.h"
#include "game/core/SceneRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pb {
class GameObject;
}

namespace game {

class MenuUI;
class GameScene;
class UIForm;
class FlowerStand;
class ChestRoomForm;
class BallGameScene;
class GameBackManager;
class Shop;
class LevelManager;
class MusicManager;
class SoundManager;
class EffectsManager;
class InputController;

/// The application controller: owns the saved record, the run-wide level and coins, the
/// references to every manager, and the fixed start-up order.
class GameC : public pb::Component {
  public:
    static constexpr int STAGES_COUNT = 4;

    pb::Handle<game::MenuUI> menuUI;
    SceneRef<game::FlowerStand, GameScene> FlowerStand;
    SceneRef<game::ChestRoomForm, UIForm> ChestRoom;
    /// Replaced by the level flow after every level load.
    SceneRef<game::BallGameScene, GameScene> BallGameScene;
    pb::Handle<game::GameBackManager> GameBackManager;
    SceneRef<game::Shop, GameScene> Shop;
    pb::Handle<game::LevelManager> LevelManager;
    pb::Handle<pb::GameObject> DefaultCameraPosition;
    pb::Handle<game::MusicManager> MusicManager;
    pb::Handle<game::SoundManager> SoundManager;
    pb::Handle<game::EffectsManager> EffectsManager;
    pb::Handle<pb::GameObject> waterBg;
    bool FirstStart = false;
    int Game = 0;
    pb::Event<int> OnCoinsChange;
    pb::Handle<game::InputController> InputController;

    ~GameC() override;

    /// The controller registered at wake-up (null before, and after it is destroyed).
    static GameC* Instance() { return instance; }
    game::MenuUI* MenuUI() const;
    game::SaveLoadSystem& SaveLoadSystem() { return *saveLoadSystem; }

    int Level() const { return level; }
    void SetLevel(int value);
    int Coins() const { return coins; }
    /// Sets the balance, held between 0 and the cap.
    void SetCoins(int64_t value);
    /// Adds (or with a negative amount takes) coins, stopping at 0 and at the cap.
    void AddCoins(int64_t amount) { SetCoins(int64_t(coins) + amount); }
    /// Saves what rides on the next save before the process ends: the stand's moment and the
    /// whole record, then pushes the store to disk.
    void SaveOnQuit();
    /// At start-up: when the record holds a finished pack whose end was never reached (the
    /// game ended on the win screen of its last level or in the chest room after it), goes on
    /// from that end, to the chest room or the garden, and returns true.
    bool ResumeFinishedPack();

    void StartNewGame();
    /// Calls `p` (when given) after `t` scaled seconds; owned by the controller so it outlives
    /// level scenes.
    void DelayInvoke(float t, std::function<void()> p = {});
    /// Reports a start-up step, only while the record says the first start-up is unfinished.
    void Technical(const std::string& events, bool b);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    pb::Routine Delay(float t, std::function<void()> p);


    static GameC* instance;
    std::unique_ptr<game::SaveLoadSystem> saveLoadSystem;
    // Stands in when the world has no storage, so a misconfigured run plays without saving.
    std::unique_ptr<pb::KeyValueStore> unsavedStore_;
    int level = 1;
    int coins = 0;
};

} // namespace game
