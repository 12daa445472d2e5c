#include "tests/game/flow/FlowTestWorld.h"

#include "tests/game/GameTestSupport.h"

#include "engine/bind/EngineTypes.h"
#include "engine/core/DateTime.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/data/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/core/CoreTypes.h"
#include "game/core/State.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/levels/LevelTypes.h"
#include "game/screens/LoseForm.h"
#include "game/screens/RateUsForm.h"
#include "game/screens/WinForm.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/analytics/EventAnalytics.h"

#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

namespace flowtest {

namespace {

template <typename T>
T* Screen(pb::World& world, const char* file) {
    pb::GameObject* root = pb::Instantiate(world, file, nullptr, glm::vec3(0.0f));
    T* form = root ? root->GetComponent<T>() : nullptr;
    EXPECT_NE(form, nullptr) << file;
    return form;
}

} // namespace

FlowWorld::FlowWorld(FlowSetup s) : setup(std::move(s)) {
    // Internet checks of the ad reports go to a port that refuses at once.
    std::ofstream(dir.path() / "settings.json") << fmt::format(
        R"({{"ads": {{"sdkKey": "TEST-{}", "interstitialUnit": "0123456789abcdef", "rewardedUnit": "fedcba9876543210",
            "bannerUnit": "00112233aabbccdd", "initDelay": 0.5, "loadDelay": 0.5, "failRate": 0, "showSeconds": {},
            "consentDialogState": {}, "internetCheckUrl": "http://127.0.0.1:9/"}},
           "consent": {{"privacyPolicyUrl": "https://example.com/privacy"}}}})",
        std::string(81, 'k'), setup.adSeconds, setup.consentDialogState);
    table = std::make_shared<game::LevelNumbersFlowers>();
    for (size_t i = 0; i < 120; ++i) {
        game::LevelNumberFlower entry;
        entry.StagesPucks = i < setup.packs.size() ? setup.packs[i] : 3;
        table->Levels.push_back(entry);
    }
    Build();
}

FlowWorld::~FlowWorld() { Teardown(); }

void FlowWorld::Build() {
    pb::RegisterEngineTypes();
    game::RegisterCoreTypes();
    game::RegisterLevelTypes();
    game::RegisterAdTypes();
    game::RegisterFlowTypes();
    game::State::Reset();

    world = std::make_unique<pb::World>();
    world->SetRenderingEnabled(false);
    clock = std::make_shared<pb::FakeDateTimeSource>();
    clock->Set(2026, 6, 1, 12, 0, 0);
    world->SetDateTimeSource(clock);
    world->AddSystem<pb::InputSystem>();
    world->AddSystem<pb::UiSystem>();
    auto* storage = world->AddSystem<pb::StorageSystem>();
    ASSERT_TRUE(storage->store().Open((dir.path() / "prefs.db").string()));
    kits = world->AddSystem<game::KitServices>(game::KitServicesDef{dir.path() / "data", dir.path(), false, 1});
    kits->openUrl = [this](const std::string& url) { openedUrls.push_back(url); };
    pb::SceneLoader::For(*world).SetPaths(pb::ContentPaths(gametest::ContentRoot()));
    world->resources().Set(game::kLevelNumbersFlowersResource, table);

    pb::GameObject* root = world->CreateObject("Game");
    game = root->AddComponent<FlowController>();
    ads = root->AddComponent<game::AdsHelper>();
    auto* menu = world->CreateObject("UI")->AddComponent<game::MenuUI>();
    game->menuUI = menu;
    panel = Screen<game::PlanelForm>(*world, "ui/level_panel.json");
    win = Screen<game::WinForm>(*world, "ui/win_screen.json");
    lose = Screen<game::LoseForm>(*world, "ui/lose_screen.json");
    rate = Screen<game::RateUsForm>(*world, "ui/rate_us.json");
    menu->PlaneForm = panel;
    menu->WinForm = pb::Handle<game::UIForm>(win);
    menu->LoseForm = pb::Handle<game::UIForm>(lose);
    menu->RateUs = rate;
    menu->Init();
}

void FlowWorld::Teardown() { gametest::EndRun(world); }

void FlowWorld::Restart() {
    Teardown();
    Build();
}

void FlowWorld::Step(int frames) { gametest::StepFrames(*world, *clock, kDt, frames); }

void FlowWorld::StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

game::BallGameScene& FlowWorld::AddPlayedLevel(int inPot, int total) {
    pb::GameObject* root = world->CreateObject("Level");
    root->SetTag("BallGameScene");
    auto* scene = root->AddComponent<game::BallGameScene>();
    auto* pot = world->CreateObject("Pot", root)->AddComponent<game::Box>();
    pot->Count = inPot;
    scene->Box = pot;
    scene->maxBalls = total;
    scene->started = true;
    scene->levelStarted = pb::DateTime::Now(*clock);
    game->BallGameScene = scene;
    return *scene;
}

game::SaveLoadData& FlowWorld::Record() { return game->SaveLoadSystem().Data(); }

std::vector<nlohmann::ordered_json> FlowWorld::Events(const std::string& name) {
    kits->events().SendNow();
    std::vector<nlohmann::ordered_json> out;
    for (auto& e : gametest::ReadJsonLines(kits->events().FilePath()))
        if (e["event"] == name) out.push_back(e["params"]);
    return out;
}

bool FlowWorld::InterstitialTried() const { return ads->interstitialTimer != pb::DateTime(); }

} // namespace flowtest
