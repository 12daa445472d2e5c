/*
 * Builds a headless world, starts the game in it and ends it again, as often as a test asks, on
 * one data folder. Launch first ends the run before, then adds the systems, sets the clock and
 * lets SetUpGame do the rest. Quit goes through the shared end-of-run helper, whereas Kill just
 * drops the world and the current state. The Store functions write to the same prefs.db and belong
 * between runs.
 */
#include "tests/game/FullGameWorld.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DateTime.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/levels/BallGameScene.h"
#include "game/services/KitServices.h"
#include "kits/consent/ConsentKit.h"

#include <stdexcept>

namespace fullgame {

namespace {

// The systems the app adds for a headless run, in its order (a silent audio device, the null
// renderer with drawing off), and the physics layer names given to the scene loader.
std::unique_ptr<pb::World> HeadlessGameWorld() {
    auto world = std::make_unique<pb::World>();
    world->AddSystem<pb::InputSystem>();
    // Kept because the layer lookup handed to the scene loader below captures this pointer.
    auto* physics = world->AddSystem<pb::PhysicsWorld>();
    world->AddSystem<pb::UiSystem>();
    world->AddSystem<pb::AnimationSystem>();
    world->AddSystem<pb::AudioSystem>(pb::CreateAudioDevice(true));
    world->AddSystem<pb::RenderSystem>(pb::CreateNullBackend());
    world->AddSystem<pb::UiRenderBridge>();
    world->SetRenderingEnabled(false);
    world->AddSystem<pb::StorageSystem>();
    pb::SceneLoader::For(*world).SetLayerNames(
        [physics](const std::string& name) { return physics->layers().NameToLayer(name); });
    return world;
}

} // namespace

// Runs while the data folder and the clock still exist, since members are destroyed after this
// body.
FullGameWorld::~FullGameWorld() { Quit(); }

bool FullGameWorld::Launch(const std::filesystem::path& content) {
    Quit();
    world = HeadlessGameWorld();
    // Set before SetUpGame, so the start itself already runs on the test's clock.
    if (clock) world->SetDateTimeSource(clock);
    if (!game::SetUpGame(*world, game::GameSetup{dir.path(), content, true, PINBLOOM_CATALOG_DIR})) return false;
    // The consent kit can be reached only after the set-up, which is why its answers are switched
    // off here.
    if (!setup_.consentAnswersItself)
        if (auto* kits = world->GetSystem<game::KitServices>()) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::Off);
    return true;
}

void FullGameWorld::Quit() { gametest::EndRun(world); }

void FullGameWorld::Kill() {
    world.reset();
    game::State::Reset();
}

void FullGameWorld::Step(int frames) {
    // Game time advances by a fixed step: 60 frames are one second, however fast the machine is.
    for (int i = 0; i < frames; ++i) world->Frame(kDt);
}

game::BallGameScene* FullGameWorld::Level() const {
    game::GameC* game = game::GameC::Instance();
    return game ? game->BallGameScene.Get() : nullptr;
}

void FullGameWorld::StoreRecord(const std::string& text) {
    pb::KeyValueStore store;
    // Throwing stops a test that would otherwise go on without the record it relies on.
    if (!store.Open((dir.path() / "prefs.db").string()) || !store.SetString("Data", text))
        throw std::runtime_error("the record could not be stored");
}

void FullGameWorld::StoreInt(const std::string& key, int value) {
    pb::KeyValueStore store;
    if (!store.Open((dir.path() / "prefs.db").string()) || !store.SetInt(key, value))
        throw std::runtime_error("the store could not be written");
}

pb::KeyValueStore& FullGameWorld::Store() { return world->GetSystem<pb::StorageSystem>()->store(); }

} // namespace fullgame
