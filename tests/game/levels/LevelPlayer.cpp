#include "tests/game/levels/LevelPlayer.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/bind/EngineTypes.h"
#include "engine/data/DataValue.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/levels/Box.h"
#include "game/levels/LevelTypes.h"
#include "game/levels/controls/ControlTargets.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <algorithm>
#include <cstdlib>
#include <map>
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
    auto* controller = managers->AddComponent<TestController>();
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

pb::GameObject* LevelPlayer::Target(const std::string& id) {
    const std::string name = id.rfind('#', 0) == 0 ? id.substr(1) : id;
    pb::Transform* t = levelRoot_->transform().Find(name);
    if (!t) throw std::runtime_error(file_ + ": the solution names '" + id + "', which is not in the level");
    return &t->gameObject();
}

glm::vec3 LevelPlayer::GrabPoint(const std::string& target) {
    pb::GameObject* g = Target(target);
    // Fingers take a pin near its handle, as players do: where pins cross, the middle is ambiguous.
    if (auto* pin = g->GetComponent<game::Pin>(); pin && pin->Loop1 && pin->Loop2) {
        const glm::vec3 a = pin->Loop1->transform().position(), b = pin->Loop2->transform().position();
        return a + (b - a) * 0.8f;
    }
    return game::TouchPoint(*g);
}

void LevelPlayer::Schedule(const std::string& action, const std::string& target, int frame, int finger, float amount,
                           float hold) {
    auto add = [&](int f, pb::TouchPhase phase, glm::vec3 offset) {
        touches_.push_back({f, finger, int(phase), target, offset});
    };
    add(frame, pb::TouchPhase::Began, glm::vec3(0));
    if (action == "tap") {
        add(frame + 1, pb::TouchPhase::Ended, glm::vec3(0));
        return;
    }
    glm::vec3 axis(0);
    float distance = 0;
    pb::GameObject* g = Target(target);
    game::Pin* pin = g->GetComponent<game::Pin>();
    if (auto* cart = g->GetComponent<game::Vagon>()) pin = cart->Pin.Get();
    if (action == "pull" && pin) {
        const glm::vec3 dir = pin->Loop2->transform().position() - pin->Loop1->transform().position();
        axis = glm::normalize(dir);
        distance = amount * pin->pinLenght;
    } else if (action == "slide") {
        auto* shutter = g->GetComponent<game::Zaslon>();
        if (!shutter) throw std::runtime_error(file_ + ": '" + target + "' is not a shutter");
        axis = glm::normalize(shutter->capUp->transform().position() - shutter->capDown->transform().position());
        distance = amount;
    } else {
        throw std::runtime_error(file_ + ": unknown action '" + action + "' on '" + target + "'");
    }
    constexpr int kDragFrames = 8;
    for (int i = 1; i <= kDragFrames; ++i)
        add(frame + i, pb::TouchPhase::Moved, axis * (distance * float(i) / float(kDragFrames)));
    add(frame + kDragFrames + 1 + int(hold / kDt), pb::TouchPhase::Ended, axis * distance);
}

LevelResult LevelPlayer::PlaySolution(float timeout) { return PlayRecorded("solution", timeout); }

LevelResult LevelPlayer::PlayRecorded(const std::string& key, float timeout) {
    const pb::DataDocument doc = pb::DataDocument::Load(ContentRoot() / file_, file_);
    const pb::DataValue solution = doc.root().Get(key);
    for (size_t i = 0; i < solution.Size(); ++i) {
        const pb::DataValue a = solution.At(i);
        const int frame = int(a.Get("time").AsFloat() / kDt + 0.5f);
        const int finger = a.Has("finger") ? a.Get("finger").AsInt() : 0;
        const std::string action = a.Get("action").AsString();
        const float amount = a.Has("amount") ? a.Get("amount").AsFloat() : (action == "pull" ? 0.4f : 0.0f);
        const float hold = a.Has("hold") ? a.Get("hold").AsFloat() : 0.0f;
        Schedule(action, a.Get("target").AsString(), frame, finger, amount, hold);
    }
    std::stable_sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.frame < y.frame; });
    return Run(timeout);
}

LevelResult LevelPlayer::PlayIdle(float timeout) { return Run(timeout); }

LevelResult LevelPlayer::Run(float timeout) {
    LevelResult r;
    // A touch keeps the grab point of its press, so a pull drags from where the finger went down.
    std::map<int, glm::vec3> pressedAt;
    size_t next = 0;
    const int frames = int(timeout / kDt);
    for (int f = 0; f < frames; ++f) {
        for (; next < touches_.size() && touches_[next].frame <= f; ++next) {
            const Touch& t = touches_[next];
            if (t.phase == int(pb::TouchPhase::Began)) pressedAt[t.id] = GrabPoint(t.target);
            const glm::vec3 w = pressedAt[t.id] + t.offset;
            input_->InjectTouch(t.id, pb::TouchPhase(t.phase), glm::vec2(camera_->WorldToScreen(w)));
        }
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
