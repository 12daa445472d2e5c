#pragma once
#include "tests/game/TestWorld.h"

#include <memory>
#include <vector>

namespace game {
class ChestRoomForm;
class CoinsForm;
class DaylyForm;
class DevPanel;
class Flower;
class FlowerStand;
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
} // namespace game

namespace screentest {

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

/// A game world for the garden and chest-room screens: the kits with quick ads, the level
/// table, a balls scheme of `skins` skins, the controller with its form holder, a flower stand
/// of 16 empty places, and the real screens built from their content templates (garden screen,
/// shop, progress bar, coin counter, chest room, tutorial, developer panel, level panel, daily
/// gift, welcome back). The shop is built after the stand, as at start-up.
class ScreenWorld : public gametest::TestWorld {
  public:
    explicit ScreenWorld(ScreenSetup setup = {});

    /// Initialises the ad wrapper and waits until a rewarded ad is loaded.
    void LoadRewarded();
    /// Steps until the advertisement on screen has ended.
    void WatchAd();

    /// A flower standing on place `place`, paying `earning` coins a second.
    game::Flower& PutFlower(int place, int earning, int type = 0, int stage = 0);

    ScreenSetup setup;
    std::shared_ptr<game::BallsScheme> scheme;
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
    void BuildParts() override;
};

} // namespace screentest
