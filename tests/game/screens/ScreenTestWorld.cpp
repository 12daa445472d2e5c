/*
 * Builds a game world with the garden and chest-room screens for tests, and offers helpers to load
 * and sit through ads and to place flowers. The constructor turns the test's choices into a
 * base-world setup, then Build leads to BuildParts, which creates the stand, the screens and the
 * links between them. Order matters there: forms are attached to the menu before the menu is
 * initialised, and the shop is initialised after both stand and menu. The ad helpers step this
 * same world.
 */
#include "tests/game/screens/ScreenTestWorld.h"

#include "engine/scene/GameObject.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/levels/Ball.h"
#include "game/levels/BallsScheme.h"
#include "game/screens/ChestRoomForm.h"
#include "game/screens/CoinsForm.h"
#include "game/screens/DaylyForm.h"
#include "game/screens/DevPanel.h"
#include "game/screens/MetaForm.h"
#include "game/screens/ProgressBar.h"
#include "game/screens/Shop.h"
#include "game/screens/ShopForm.h"
#include "game/screens/StageDemoForm.h"
#include "game/screens/Tutorial.h"
#include "game/screens/WelcomeBackForm.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace screentest {

namespace {

// Skins and icons are sized alike so that one index fits both; the entries themselves stay
// default-constructed.
std::shared_ptr<game::BallsScheme> SkinsScheme(int skins) {
    auto scheme = std::make_shared<game::BallsScheme>();
    scheme->Skins.resize(static_cast<size_t>(skins));
    scheme->SkinIcons.resize(static_cast<size_t>(skins));
    return scheme;
}

gametest::WorldSetup ScreenWorldSetup(const ScreenSetup& screens, std::shared_ptr<game::BallsScheme> scheme) {
    gametest::WorldSetup setup;
    setup.ui = true;
    setup.ads = gametest::AdSettings{0.2f, 0.2f, screens.adSeconds, 2};
    setup.levelTable = true;
    setup.pack = screens.pack;
    setup.scheme = std::move(scheme);
    return setup;
}

} // namespace

ScreenWorld::ScreenWorld(ScreenSetup s)
    : TestWorld(ScreenWorldSetup(s, SkinsScheme(s.skins))), setup(s), scheme(game::Ball::BallsScheme) {
    // Build waits for this body because BuildParts reads setup, and a virtual call made in the
    // base constructor would not reach this class's override.
    Build();
}

void ScreenWorld::BuildParts() {
    // A store that is not fresh keeps its own level and first-start flag, so a restart does not
    // fall back to the test's choices.
    if (freshStore) {
        controller->SetLevel(setup.level);
        controller->FirstStart = !setup.returning;
    }

    pb::GameObject* standObject = world->CreateObject("Stand");
    stand = standObject->AddComponent<game::FlowerStand>();
    places.clear();
    stand->flowerPlaces.clear();
    for (int i = 0; i < game::FlowerStand::kPlaces; ++i) {
        auto* place = world->CreateObject(fmt::format("Place{}", i), standObject)
                          ->AddComponent<game::PlaceOnFlowerStand>();
        // Four places to a row, three units apart: place 6 lands at x 6, y 3.
        place->transform().SetLocalPosition(glm::vec3(float(i % 4) * 3.0f, float(i / 4) * 3.0f, 0));
        places.push_back(place);
        stand->flowerPlaces.emplace_back(place);
    }
    controller->FlowerStand = stand;
    stand->Init();

    auto* menu = world->CreateObject("UI")->AddComponent<game::MenuUI>();
    controller->menuUI = menu;
    garden = Instantiated<game::MetaForm>("ui/garden_screen.json");
    stageDemo = Instantiated<game::StageDemoForm>("ui/stage_demo.json");
    bar = stageDemo ? stageDemo->ProgressBar.Get() : nullptr;
    coins = Instantiated<game::CoinsForm>("ui/coins.json");
    shopForm = Instantiated<game::ShopForm>("ui/shop.json");
    shop = shopForm ? shopForm->gameObject().Find("ShopLogic")->GetComponent<game::Shop>() : nullptr;
    room = Instantiated<game::ChestRoomForm>("ui/chest_room.json");
    tutorial = Instantiated<game::Tutorial>("ui/tutorial.json");
    dev = Instantiated<game::DevPanel>("ui/dev_panel.json");
    panel = Instantiated<game::PlanelForm>("ui/level_panel.json");
    daily = Instantiated<game::DaylyForm>("ui/daily_reward.json");
    welcome = Instantiated<game::WelcomeBackForm>("ui/welcome_back.json");
    menu->DaylyForm = daily;
    menu->WelcomeBack = welcome;
    menu->MetaForm = garden;
    menu->StageDemoForm = stageDemo;
    menu->CoinsForm = pb::Handle<game::UIForm>(coins);
    menu->ShopForm = pb::Handle<game::UIForm>(shopForm);
    controller->Shop = shop;
    menu->ChestRoom = pb::Handle<game::UIForm>(room);
    controller->ChestRoom = room;
    menu->Tutorial = tutorial;
    menu->DevPanel = dev;
    menu->PlaneForm = panel;
    menu->Init();
    if (shop) shop->Init();
    Step();
}

void ScreenWorld::LoadRewarded() {
    ads->Init();
    for (int i = 0; i < 600 && !kits->ads().IsRewardedReady(ads->rewardedAdUnitId); ++i)
        Step();
    // A failed assertion returns only from this function, so the calling test carries on unless it
    // checks for the failure itself.
    ASSERT_TRUE(kits->ads().IsRewardedReady(ads->rewardedAdUnitId));
}

void ScreenWorld::WatchAd() {
    // Half a second beyond the ad's length, 1.5 seconds with the default setup, leaves room for it
    // to close.
    StepSeconds(setup.adSeconds + 0.5f);
}

game::Flower& ScreenWorld::PutFlower(int place, int earning, int type, int stage) {
    game::PlaceOnFlowerStand* p = places[static_cast<size_t>(place)];
    auto* f = world->CreateObject(fmt::format("Flower{}", place), &stand->gameObject())
                  ->AddComponent<game::Flower>();
    f->SetType(type);
    f->SetStage(stage);
    f->SetEarning(earning);
    // The link is made both ways, flower to place and place to flower, after type, stage and
    // earning are set.
    f->SetPlaceOnFlowerStand(p);
    p->SetFlower(f);
    return *f;
}

} // namespace screentest
