/*
 * Builds the world the flow tests run in: a FlowSetup becomes the base world's settings, then the
 * menu object receives the real panel and the win, lose and rating forms. Tests reach those forms
 * through the public pointers, and may add a bare level scene afterwards.
 */
#include "tests/game/flow/FlowTestWorld.h"

#include "engine/core/DateTime.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/screens/LoseForm.h"
#include "game/screens/RateUsForm.h"
#include "game/screens/WinForm.h"
#include "game/services/AdsHelper.h"

namespace flowtest {

namespace {

gametest::WorldSetup FlowWorldSetup(const FlowSetup& flow) {
    gametest::WorldSetup setup;
    setup.ui = true;
    setup.ads = gametest::AdSettings{0.5f, 0.5f, flow.adSeconds, flow.consentDialogState};
    setup.levelTable = true;
    setup.packs = flow.packs;
    return setup;
}

} // namespace

// The base is initialised before the member, so `s` is still intact when FlowWorldSetup reads it.
// Build waits for the constructor body because the form pointers get their null initialisers after
// the base constructor, and an override cannot be reached from there.
FlowWorld::FlowWorld(FlowSetup s) : TestWorld(FlowWorldSetup(s)), setup(std::move(s)) { Build(); }

void FlowWorld::BuildParts() {
    auto* menu = world->CreateObject("UI")->AddComponent<game::MenuUI>();
    controller->menuUI = menu;
    panel = Instantiated<game::PlanelForm>("ui/level_panel.json");
    win = Instantiated<game::WinForm>("ui/win_screen.json");
    lose = Instantiated<game::LoseForm>("ui/lose_screen.json");
    rate = Instantiated<game::RateUsForm>("ui/rate_us.json");
    menu->PlaneForm = panel;
    menu->WinForm = pb::Handle<game::UIForm>(win);
    menu->LoseForm = pb::Handle<game::UIForm>(lose);
    menu->RateUs = rate;
    // Init runs once the menu holds its four forms.
    menu->Init();
}

game::BallGameScene& FlowWorld::AddPlayedLevel(int inPot, int total) {
    pb::GameObject* root = world->CreateObject("Level");
    root->SetTag("BallGameScene");
    auto* scene = root->AddComponent<game::BallGameScene>();
    auto* pot = world->CreateObject("Pot", root)->AddComponent<game::Box>();
    pot->Count = inPot;
    scene->Box = pot;
    scene->maxBalls = total;
    scene->started = true;
    // The start time comes from the test's clock, so play time follows simulated time.
    scene->levelStarted = pb::DateTime::Now(*clock);
    controller->BallGameScene = scene;
    return *scene;
}

bool FlowWorld::InterstitialTried() const { return ads->interstitialTimer != pb::DateTime(); }

} // namespace flowtest
