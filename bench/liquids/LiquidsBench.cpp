// Frame cost of the level with the most water and lava pieces (level 40), played headless by
// its recorded solution through the checker's own replay: mean, 95th percentile and worst frame
// of the whole game frame (physics with its contact and trigger events, the liquids' cohesion,
// hazards, routines). Then the same level with 300 more water pieces poured in over the lava at
// the start, so a few hundred pieces flow, meet and settle at once. Drawing is not included
// (headless); every piece of one liquid shares one mesh and one material, so the renderer draws
// each liquid in one instanced batch per layer of its look.
#include "engine/anim/AnimationAssets.h"
#include "engine/bind/EngineTypes.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelTypes.h"
#include "game/levels/hazards/Water.h"
#include "game/tools/SolutionPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLevel = 40;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 900;
constexpr int kExtraWater = 300;

/// The controller without its start-up: the level needs only its scene reference.
class BenchController : public game::GameC {
  public:
    void Start() override {}
};

struct Result {
    int pieces = 0;
    double mean = 0, p95 = 0, worst = 0;
};

Result Play(int extraWater) {
    pb::World world;
    pb::RegisterEngineTypes();
    game::RegisterLevelTypes();
    pb::SceneLoader::For(world).SetPaths(pb::ContentPaths(PINBLOOM_CONTENT_DIR));
    pb::AnimationAssets::SetContentRoot(PINBLOOM_CONTENT_DIR);
    game::RegisterLevelResources(world);
    world.SetRenderingEnabled(false);
    world.Reseed(1);
    world.AddSystem<pb::PhysicsWorld>();
    auto* input = world.AddSystem<pb::InputSystem>();
    auto* controller = world.CreateObject("Managers")->AddComponent<BenchController>();
    controller->SetLevel(kLevel);
    pb::GameObject* home = world.CreateObject("CameraHome");
    home->transform().SetPosition({0, 0, -20});
    pb::GameObject* cam = world.CreateObject("Main Camera", home);
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<pb::Camera>();
    controller->DefaultCameraPosition = home;

    const std::string file = "levels/Level_" + std::to_string(kLevel) + ".json";
    pb::Scene& scene = world.CreateScene("Level_" + std::to_string(kLevel));
    pb::LoadSceneFileOrThrow(world, scene, file);
    pb::GameObject* root = nullptr;
    for (auto& r : scene.roots())
        if (r->tag() == "BallGameScene") root = r.get();
    auto* level = root->GetComponent<game::BallGameScene>();
    controller->BallGameScene = level;
    // Poured in before Init, so the scene lists them like its own pieces.
    for (int i = 0; i < extraWater; ++i) {
        const glm::vec3 at(-3.9f + 0.26f * float(i % 30), 5.6f + 0.24f * float(i / 30), 0);
        if (pb::GameObject* w = pb::Instantiate(world, "templates/levels/water.json", root, at))
            level->Waters.emplace_back(w->GetComponent<game::Water>());
    }
    level->Init();
    level->SceneCamera = camera;
    level->StartScene();

    Result r;
    r.pieces = int(level->Waters.size() + level->Lava.size());
    game::SolutionPlayer player(game::ReadSolution(std::string(PINBLOOM_CONTENT_DIR) + "/" + file, file), *root);
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        player.Tick(*input, *camera, float(world.clock().time() - level->shownAt));
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(kDt);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    for (double m : ms) r.mean += m;
    r.mean /= double(ms.size());
    r.p95 = ms[ms.size() * 95 / 100];
    r.worst = ms.back();
    game::Ball::OnBallDestroy.Clear();
    game::Ball::OnBallRelease.Clear();
    return r;
}

void Print(const char* what, const Result& r) {
    std::printf("%-34s pieces %4d   frame mean %6.3f ms   p95 %6.3f ms   worst %6.3f ms   (budget 16.7 ms)\n", what,
                r.pieces, r.mean, r.p95, r.worst);
}

} // namespace

int main() {
    Print("level 40 as shipped", Play(0));
    Print("level 40 with 300 more water", Play(kExtraWater));
    return 0;
}
