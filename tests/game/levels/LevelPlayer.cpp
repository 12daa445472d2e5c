#include "tests/game/levels/LevelPlayer.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/bind/EngineTypes.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/levels/Box.h"
#include "game/levels/LevelTypes.h"
#include "game/tools/SolutionPlayer.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <cstdlib>
#include <stdexcept>

namespace leveltest {

std::filesystem::path LevelPlayer::ContentRoot() {
    if (const char* src = std::getenv("PINBLOOM_SOURCE_DIR")) return std::filesystem::path(src) / "content";
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "content/levels")) return dir / "content";
        if (dir == dir.parent_path()) break;
    }
    return "content";
}

LevelPlayer::LevelPlayer(int level) {
    pb::RegisterEngineTypes();
    game::RegisterLevelTypes();
    const auto root = ContentRoot();
    pb::SceneLoader::For(world).SetPaths(pb::ContentPaths(root));
    pb::AnimationAssets::SetContentRoot(root.string());
    game::RegisterLevelResources(world);
    world.SetRenderingEnabled(false);
    world.Reseed(1);
    physics_ = world.AddSystem<pb::PhysicsWorld>();
    input_ = world.AddSystem<pb::InputSystem>();

    pb::GameObject* managers = world.CreateObject("Managers");
    auto* controller = managers->AddComponent<gametest::TestController>();
    controller->SaveLoadSystem().ClearAll();
    controller->SetLevel(level);

    // The permanent scene's camera, as every level is seen through it.
    pb::GameObject* home = world.CreateObject("CameraHome");
    home->transform().SetPosition({0, 0, -20});
    pb::GameObject* cam = world.CreateObject("Main Camera", home);
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<pb::Camera>();
    controller->DefaultCameraPosition = home;

    game::Ball::BallsScheme = world.resources().Get<game::BallsScheme>(game::kBallsSchemeResource);
    file_ = "levels/Level_" + std::to_string(level) + ".json";
    pb::Scene& scene = world.CreateScene("Level_" + std::to_string(level));
    pb::LoadSceneFileOrThrow(world, scene, file_);
    for (auto& r : scene.roots())
        if (r->tag() == "BallGameScene") levelRoot_ = r.get();
    if (!levelRoot_) throw std::runtime_error(file_ + ": no object tagged BallGameScene");
    scene_ = levelRoot_->GetComponent<game::BallGameScene>();
    controller->BallGameScene = scene_;
    scene_->Init();
    scene_->SceneCamera = camera_;
    scene_->StartScene();
}

LevelPlayer::~LevelPlayer() {
    game::Ball::OnBallDestroy.Clear();
    game::Ball::OnBallRelease.Clear();
}

LevelResult LevelPlayer::PlaySolution(float timeout) { return PlayRecorded("solution", timeout); }

LevelResult LevelPlayer::PlayRecorded(const std::string& key, float timeout) {
    return Run(timeout, game::ReadSolution((ContentRoot() / file_).string(), file_, key));
}

LevelResult LevelPlayer::PlayIdle(float timeout) { return Run(timeout, {}); }

LevelResult LevelPlayer::Run(float timeout, std::vector<game::SolutionStep> steps) {
    LevelResult r;
    // The checker's own replay: touches on the world's clock from the moment the level was shown.
    game::SolutionPlayer player(std::move(steps), *levelRoot_);
    const int frames = int(timeout / kDt);
    for (int f = 0; f < frames; ++f) {
        player.Tick(*input_, *camera_, float(world.clock().time() - scene_->shownAt));
        if (!player.error().empty()) throw std::runtime_error(file_ + ": " + player.error());
        world.Frame(kDt);
        r.frames = f + 1;
        if (onFrame) onFrame(f);
        if (f == 0) continue; // the playing state's watch starts on its second frame
        scene_->CheckLostBalls();
        r.result = scene_->CheckWin();
        if (r.result != game::WinConditions::None) break;
    }
    r.stars = scene_->Stars();
    r.winRate = scene_->WinRate();
    r.inPot = scene_->Box ? scene_->Box->Count : 0;
    r.maxBalls = scene_->maxBalls;
    return r;
}

} // namespace leveltest
