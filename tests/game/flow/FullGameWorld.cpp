#include "tests/game/flow/FullGameWorld.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/core/GameC.h"
#include "game/levels/BallGameScene.h"
#include "game/core/State.h"
#include "game/services/KitServices.h"
#include "kits/consent/ConsentKit.h"

namespace fullgame {

FullGameWorld::~FullGameWorld() {
    world.reset();
    game::State::Reset();
}

bool FullGameWorld::Launch(const std::filesystem::path& content) {
    world = std::make_unique<pb::World>();
    world->AddSystem<pb::InputSystem>();
    auto* physics = world->AddSystem<pb::PhysicsWorld>();
    world->AddSystem<pb::UiSystem>();
    world->AddSystem<pb::AnimationSystem>();
    world->AddSystem<pb::AudioSystem>(pb::CreateAudioDevice(true));
    world->AddSystem<pb::RenderSystem>(pb::CreateNullBackend());
    world->SetRenderingEnabled(false);
    world->AddSystem<pb::StorageSystem>();
    pb::SceneLoader::For(*world).SetLayerNames(
        [physics](const std::string& name) { return physics->layers().NameToLayer(name); });
    if (!game::SetUpGame(*world, game::GameSetup{dir.path(), content, true})) return false;
    if (auto* kits = world->GetSystem<game::KitServices>()) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::Off);
    return true;
}

void FullGameWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) world->Frame(kDt);
}

game::BallGameScene* FullGameWorld::Level() const {
    game::GameC* game = game::GameC::Instance();
    return game ? game->BallGameScene.Get() : nullptr;
}

} // namespace fullgame
