/*
 * Runs the complete game without a window: Launch creates and sets up the world, Step advances it
 * in fixed frames, and Level reads the current scene through the GameC instance. Launch must
 * succeed before the others are used.
 */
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
    // The world goes first, while the static state machine still exists; Reset then clears the
    // current state so that it does not reach the next test.
    world.reset();
    game::State::Reset();
}

bool FullGameWorld::Launch(const std::filesystem::path& content) {
    world = gametest::HeadlessGameWorld();
    if (!game::SetUpGame(*world, game::GameSetup{dir.path(), content, true, PINBLOOM_CATALOG_DIR})) return false;
    // The kit is reachable only after SetUpGame has added KitServices, so its automatic answers
    // are turned off here.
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
