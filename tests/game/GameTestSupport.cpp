#include "tests/game/GameTestSupport.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/DateTime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "game/core/State.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace gametest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pinbloom-game-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

std::filesystem::path ContentRoot() {
    const char* source = std::getenv("PINBLOOM_SOURCE_DIR");
    return std::filesystem::path(source ? source : PINBLOOM_SOURCE_DIR_FALLBACK) / "content";
}

void StepFrames(pb::World& world, pb::FakeDateTimeSource& clock, float dt, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock.Advance(pb::TimeSpan::FromSeconds(dt));
        world.Frame(dt);
    }
}

void EndRun(std::unique_ptr<pb::World>& world) {
    if (world)
        if (auto* storage = world->GetSystem<pb::StorageSystem>()) storage->store().Flush();
    world.reset();
    game::State::Reset();
}

std::unique_ptr<pb::World> HeadlessGameWorld() {
    auto world = std::make_unique<pb::World>();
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
    return world;
}

} // namespace gametest
