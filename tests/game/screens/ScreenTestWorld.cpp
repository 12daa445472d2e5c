#include "tests/game/screens/ScreenTestWorld.h"

#include "tests/game/GameTestSupport.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/bind/EngineTypes.h"
#include "engine/core/DateTime.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/data/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/CoreTypes.h"
#include "game/core/State.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenTypes.h"
#include "game/levels/Ball.h"
#include "game/levels/BallsScheme.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/levels/LevelTypes.h"
#include "game/screens/ChestRoomForm.h"
#include "game/screens/CoinsForm.h"
#include "game/screens/DaylyForm.h"
#include "game/screens/DevPanel.h"
#include "game/screens/MetaForm.h"
#include "game/screens/ProgressBar.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/Shop.h"
#include "game/screens/ShopForm.h"
#include "game/screens/StageDemoForm.h"
#include "game/screens/Tutorial.h"
#include "game/screens/WelcomeBackForm.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/analytics/EventAnalytics.h"

#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

namespace screentest {

namespace {

template <typename T> T* Screen(pb::World& world, const char* file) {
    pb::GameObject* root = pb::Instantiate(world, file, nullptr, glm::vec3(0.0f));
    T* form = root ? root->GetComponent<T>() : nullptr;
    EXPECT_NE(form, nullptr) << file;
    return form;
}

pb::Button* FindBound(pb::GameObject& g, const std::string& type, const std::string& method, int arg) {
    if (auto* b = g.GetComponent<pb::Button>())
        for (const pb::MethodBinding& binding : b->bindings) {
            const int* a = std::get_if<int>(&binding.arg);
            if (binding.type == type && binding.method == method && (arg < 0 || (a && *a == arg))) return b;
        }
    for (const auto& child : g.children())
        if (pb::Button* b = FindBound(*child, type, method, arg)) return b;
    return nullptr;
}

} // namespace

ScreenWorld::ScreenWorld(ScreenSetup s) : setup(s) {
    std::ofstream(dir.path() / "settings.json") << fmt::format(
        R"({{"ads": {{"sdkKey": "TEST-{}", "interstitialUnit": "0123456789abcdef", "rewardedUnit": "fedcba9876543210",
            "bannerUnit": "00112233aabbccdd", "initDelay": 0.2, "loadDelay": 0.2, "failRate": 0, "showSeconds": {},
            "consentDialogState": 2, "internetCheckUrl": "http://127.0.0.1:9/"}},
           "consent": {{"privacyPolicyUrl": "https://example.com/privacy"}}}})",
        std::string(81, 'k'), setup.adSeconds);
    table = std::make_shared<game::LevelNumbersFlowers>();
    for (int i = 0; i < 120; ++i) {
        game::LevelNumberFlower entry;
        entry.StagesPucks = setup.pack;
        table->Levels.push_back(entry);
    }
    scheme = std::make_shared<game::BallsScheme>();
    scheme->Skins.resize(static_cast<size_t>(setup.skins));
    scheme->SkinIcons.resize(static_cast<size_t>(setup.skins));
    savedScheme_ = game::Ball::BallsScheme;
    game::Ball::BallsScheme = scheme;
    Build();
}

ScreenWorld::~ScreenWorld() {
    Teardown();
    game::Ball::BallsScheme = savedScheme_;
}

void ScreenWorld::Build() {
    pb::RegisterEngineTypes();
    game::RegisterCoreTypes();
    game::RegisterLevelTypes();
    game::RegisterAdTypes();
    game::RegisterFlowTypes();
    game::RegisterGardenTypes();
    game::RegisterScreenTypes();
    game::State::Reset();

    world = std::make_unique<pb::World>();
    world->SetRenderingEnabled(false);
    clock = std::make_shared<pb::FakeDateTimeSource>();
    clock->Set(2026, 6, 1, 12, 0, 0);
    if (restartAt_) clock->SetUtcTicks(*restartAt_);
    world->SetDateTimeSource(clock);
    world->AddSystem<pb::InputSystem>();
    world->AddSystem<pb::UiSystem>();
    auto* storage = world->AddSystem<pb::StorageSystem>();
    ASSERT_TRUE(storage->store().Open((dir.path() / "prefs.db").string()));
    const bool fresh = !storage->store().Has("Data");
    kits =
        world->AddSystem<game::KitServices>(game::KitServicesDef{dir.path() / "data", dir.path(), false, 1});
    pb::SceneLoader::For(*world).SetPaths(pb::ContentPaths(gametest::ContentRoot()));
    pb::AnimationAssets::SetContentRoot(gametest::ContentRoot().string());
    world->resources().Set(game::kLevelNumbersFlowersResource, table);

    pb::GameObject* root = world->CreateObject("Game");
    game = root->AddComponent<ScreenController>();
    ads = root->AddComponent<game::AdsHelper>();
    if (fresh) {
        game->SetLevel(setup.level);
        game->FirstStart = !setup.returning;
    }

    pb::GameObject* standObject = world->CreateObject("Stand");
    stand = standObject->AddComponent<game::FlowerStand>();
    places.clear();
    stand->flowerPlaces.clear();
    for (int i = 0; i < game::FlowerStand::kPlaces; ++i) {
        auto* place = world->CreateObject(fmt::format("Place{}", i), standObject)
                          ->AddComponent<game::PlaceOnFlowerStand>();
        place->transform().SetLocalPosition(glm::vec3(float(i % 4) * 3.0f, float(i / 4) * 3.0f, 0));
        places.push_back(place);
        stand->flowerPlaces.emplace_back(place);
    }
    game->FlowerStand = stand;
    stand->Init();

    auto* menu = world->CreateObject("UI")->AddComponent<game::MenuUI>();
    game->menuUI = menu;
    garden = Screen<game::MetaForm>(*world, "ui/garden_screen.json");
    stageDemo = Screen<game::StageDemoForm>(*world, "ui/stage_demo.json");
    bar = stageDemo ? stageDemo->ProgressBar.Get() : nullptr;
    coins = Screen<game::CoinsForm>(*world, "ui/coins.json");
    shopForm = Screen<game::ShopForm>(*world, "ui/shop.json");
    shop = shopForm ? shopForm->gameObject().Find("ShopLogic")->GetComponent<game::Shop>() : nullptr;
    room = Screen<game::ChestRoomForm>(*world, "ui/chest_room.json");
    tutorial = Screen<game::Tutorial>(*world, "ui/tutorial.json");
    dev = Screen<game::DevPanel>(*world, "ui/dev_panel.json");
    panel = Screen<game::PlanelForm>(*world, "ui/level_panel.json");
    daily = Screen<game::DaylyForm>(*world, "ui/daily_reward.json");
    welcome = Screen<game::WelcomeBackForm>(*world, "ui/welcome_back.json");
    menu->DaylyForm = daily;
    menu->WelcomeBack = welcome;
    menu->MetaForm = garden;
    menu->StageDemoForm = stageDemo;
    menu->CoinsForm = pb::Handle<game::UIForm>(coins);
    menu->ShopForm = pb::Handle<game::UIForm>(shopForm);
    game->Shop = shop;
    menu->ChestRoom = pb::Handle<game::UIForm>(room);
    game->ChestRoom = room;
    menu->Tutorial = tutorial;
    menu->DevPanel = dev;
    menu->PlaneForm = panel;
    menu->Init();
    if (shop) shop->Init();
    Step();
}

void ScreenWorld::Teardown() { gametest::EndRun(world); }

void ScreenWorld::Restart() {
    Teardown();
    Build();
}

void ScreenWorld::Restart(pb::TimeSpan later) {
    restartAt_ = clock->UtcTicksNow() + later.Ticks();
    Restart();
}

void ScreenWorld::Step(int frames) { gametest::StepFrames(*world, *clock, kDt, frames); }

void ScreenWorld::StepSeconds(float seconds) {
    Step(static_cast<int>(seconds / kDt + 0.5f));
}

void ScreenWorld::LoadRewarded() {
    ads->Init();
    for (int i = 0; i < 600 && !kits->ads().IsRewardedReady(ads->rewardedAdUnitId); ++i)
        Step();
    ASSERT_TRUE(kits->ads().IsRewardedReady(ads->rewardedAdUnitId));
}

void ScreenWorld::WatchAd() {
    StepSeconds(setup.adSeconds + 0.5f);
}

game::Flower& ScreenWorld::PutFlower(int place, int earning, int type, int stage) {
    game::PlaceOnFlowerStand* p = places[static_cast<size_t>(place)];
    auto* f = world->CreateObject(fmt::format("Flower{}", place), &stand->gameObject())
                  ->AddComponent<game::Flower>();
    f->SetType(type);
    f->SetStage(stage);
    f->SetEarning(earning);
    f->SetPlaceOnFlowerStand(p);
    p->SetFlower(f);
    return *f;
}

pb::Button* ScreenWorld::BoundButton(pb::GameObject& root, const std::string& type, const std::string& method,
                                     int arg) {
    return FindBound(root, type, method, arg);
}

void ScreenWorld::Tap(pb::Button& button) {
    auto* input = world->GetSystem<pb::InputSystem>();
    world->GetSystem<pb::UiSystem>()->Layout();
    const glm::vec2 at = button.gameObject().GetComponent<pb::UiRect>()->hitScreenRect().center();
    input->InjectTouch(0, pb::TouchPhase::Began, at);
    Step();
    input->InjectTouch(0, pb::TouchPhase::Ended, at);
    Step();
}

game::SaveLoadData& ScreenWorld::Record() {
    return game->SaveLoadSystem().Data();
}

std::vector<nlohmann::ordered_json> ScreenWorld::Events(const std::string& name) {
    kits->events().SendNow();
    std::vector<nlohmann::ordered_json> out;
    for (auto& e : gametest::ReadJsonLines(kits->events().FilePath()))
        if (e["event"] == name) out.push_back(e["params"]);
    return out;
}

} // namespace screentest
