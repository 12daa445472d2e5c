/*
 * Runs one level file from load to verdict. Construction loads the file into a new world, finds
 * the tagged root and starts its scene; each run then feeds touches, steps the world and asks the
 * scene how things stand. Runs share that one scene with no reset between them, so a second run
 * carries on from where the first left the balls. Failures surface as runtime_error with the file
 * name in front.
 */
#include "tests/game/levels/LevelPlayer.h"

#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "game/levels/Ball.h"
#include "game/levels/BallsScheme.h"
#include "game/levels/Box.h"
#include "game/levels/LevelTypes.h"
#include "game/tools/SolutionPlayer.h"

#include <stdexcept>

namespace leveltest {

namespace {

gametest::WorldSetup PlayerSetup() {
    gametest::WorldSetup setup;
    setup.seed = 1;
    setup.physics = true;
    return setup;
}

} // namespace

// Build() waits for this body because BuildParts reads level_ and is overridden here; during the
// base constructor neither would be ready.
LevelPlayer::LevelPlayer(int level) : TestWorld(PlayerSetup()), level_(level) { Build(); }

void LevelPlayer::BuildParts() {
    game::RegisterLevelResources(*world);
    controller->SetLevel(level_);

    // The permanent scene's camera, as every level is seen through it.
    pb::GameObject* home = world->CreateObject("CameraHome");
    home->transform().SetPosition({0, 0, -20});
    pb::GameObject* cam = world->CreateObject("Main Camera", home);
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<pb::Camera>();
    controller->DefaultCameraPosition = home;

    game::Ball::BallsScheme = world->resources().Get<game::BallsScheme>(game::kBallsSchemeResource);
    file_ = "levels/Level_" + std::to_string(level_) + ".json";
    pb::Scene& scene = world->CreateScene("Level_" + std::to_string(level_));
    pb::LoadSceneFileOrThrow(*world, scene, file_);
    // Only roots are searched, so a tagged object deeper in the tree ends in the throw below.
    for (auto& r : scene.roots())
        if (r->tag() == "BallGameScene") levelRoot_ = r.get();
    if (!levelRoot_) throw std::runtime_error(file_ + ": no object tagged BallGameScene");
    scene_ = levelRoot_->GetComponent<game::BallGameScene>();
    controller->BallGameScene = scene_;
    scene_->Init();
    scene_->SceneCamera = camera_;
    scene_->StartScene();
}

// The ball events are static and outlive the world, so handlers left subscribed would still be
// called by the balls of the next one.
LevelPlayer::~LevelPlayer() {
    game::Ball::OnBallDestroy.Clear();
    game::Ball::OnBallRelease.Clear();
}

LevelResult LevelPlayer::PlaySolution(float timeout) { return PlayRecorded("solution", timeout); }

LevelResult LevelPlayer::PlayRecorded(const std::string& key, float timeout) {
    return Run(timeout, game::ReadSolution((contentRoot() / file_).string(), file_, key));
}

LevelResult LevelPlayer::PlayIdle(float timeout) { return Run(timeout, {}); }

LevelResult LevelPlayer::Run(float timeout, std::vector<game::SolutionStep> steps) {
    LevelResult r;
    // The checker's own replay: touches on the world's clock from the moment the level was shown.
    game::SolutionPlayer player(std::move(steps), *levelRoot_);
    const int frames = int(timeout / kDt);
    for (int f = 0; f < frames; ++f) {
        // Touches go in before Step() so that this frame sees them.
        player.Tick(*input, *camera_, float(world->clock().time() - scene_->shownAt));
        if (!player.error().empty()) throw std::runtime_error(file_ + ": " + player.error());
        Step();
        r.frames = f + 1;
        if (onFrame) onFrame(f);
        if (f == 0) continue; // the playing state's watch starts on its second frame
        scene_->CheckLostBalls();
        r.result = scene_->CheckWin();
        if (r.result != game::WinConditions::None) break;
    }
    // Also reached on timeout, with result still None and the figures as they stood after the last
    // frame.
    r.stars = scene_->Stars();
    r.winRate = scene_->WinRate();
    r.inPot = scene_->Box ? scene_->Box->Count : 0;
    r.maxBalls = scene_->maxBalls;
    return r;
}

} // namespace leveltest
