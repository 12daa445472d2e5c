#pragma once
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/SaveLoadData.h"
#include "tests/game/GameTestSupport.h"

#include "engine/core/DateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb {
class Button;
} // namespace pb

namespace game {
class AdsHelper;
class ChestRoomForm;
class CoinsForm;
class DaylyForm;
class DevPanel;
class Flower;
class FlowerStand;
class KitServices;
class MetaForm;
class PlaceOnFlowerStand;
class PlanelForm;
class ProgressBar;
class Shop;
class ShopForm;
class StageDemoForm;
class Tutorial;
class WelcomeBackForm;
struct BallsScheme;
struct LevelNumbersFlowers;
} // namespace game

namespace screentest {

/// The controller without its start-up: the tests drive forms and states themselves.
class ScreenController : public game::GameC {
  public:
    void Start() override {}
};

/// What a test chooses of the world before it is built.
struct ScreenSetup {
    /// Skins in the balls scheme.
    int skins = 4;
    /// Pack size of every level-table entry.
    int pack = 3;
    /// The player's level when the run starts (the screens read it at initialisation).
    int level = 5;
    /// Not the first start of the game: the welcome-back panel may show.
    bool returning = true;
    float adSeconds = 1;
};

/// A game world for the garden and chest-room screens: storage on a temporary folder (kept
/// across Restart), the kits with quick ads, a fake local clock, the controller with its form
/// holder, a flower stand of 16 empty places, and the real screens built from their content
/// templates (garden screen, shop, progress bar, coin counter, chest room, tutorial, developer
/// panel, level panel). The shop is built after the stand, as at start-up.
class ScreenWorld {
  public:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit ScreenWorld(ScreenSetup setup = {});
    ~ScreenWorld();

    /// Ends this run and starts another on the same storage.
    void Restart();
    /// The same, `later` on the local clock than now (the clock otherwise starts afresh).
    void Restart(pb::TimeSpan later);
    void Step(int frames = 1);
    void StepSeconds(float seconds);
    /// Initialises the ad wrapper and waits until a rewarded ad is loaded.
    void LoadRewarded();
    /// Steps until the advertisement on screen has ended.
    void WatchAd();

    /// A flower standing on place `place`, paying `earning` coins a second.
    game::Flower& PutFlower(int place, int earning, int type = 0, int stage = 0);
    /// The button of `root`'s subtree bound to `type`.`method` (with `arg` when given), or null.
    pb::Button* BoundButton(pb::GameObject& root, const std::string& type, const std::string& method,
                            int arg = -1);
    /// Taps a button through the input system, as a finger would.
    void Tap(pb::Button& button);

    game::SaveLoadData& Record();
    std::vector<nlohmann::ordered_json> Events(const std::string& name);

    gametest::TempDir dir;
    ScreenSetup setup;
    std::unique_ptr<pb::World> world;
    std::shared_ptr<pb::FakeDateTimeSource> clock;
    std::shared_ptr<game::LevelNumbersFlowers> table;
    std::shared_ptr<game::BallsScheme> scheme;
    game::KitServices* kits = nullptr;
    ScreenController* game = nullptr;
    game::AdsHelper* ads = nullptr;
    game::FlowerStand* stand = nullptr;
    std::vector<game::PlaceOnFlowerStand*> places;
    game::MetaForm* garden = nullptr;
    game::StageDemoForm* stageDemo = nullptr;
    game::ProgressBar* bar = nullptr;
    game::CoinsForm* coins = nullptr;
    game::ShopForm* shopForm = nullptr;
    game::Shop* shop = nullptr;
    game::ChestRoomForm* room = nullptr;
    game::Tutorial* tutorial = nullptr;
    game::DevPanel* dev = nullptr;
    game::PlanelForm* panel = nullptr;
    game::DaylyForm* daily = nullptr;
    game::WelcomeBackForm* welcome = nullptr;

  private:
    void Build();
    void Teardown();
    std::shared_ptr<game::BallsScheme> savedScheme_;
    std::optional<int64_t> restartAt_;
};

} // namespace screentest
