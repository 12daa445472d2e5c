/*
 * Runs a ball level from setup to verdict. Init counts and dresses the balls and readies the
 * pieces; StartScene places the camera, applies the level's gravity and schedules DropBalls, which
 * subscribes to the ball events and releases the balls. Those events keep ActiveBalls current,
 * while StartBalls, reached through the start pin or a delay, turns on the controls and marks the
 * level started. CheckWin gives a verdict once the level has started and ActiveBalls is empty.
 * StopScene puts gravity back and ends the subscriptions.
 */
#include "game/levels/BallGameScene.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameBackManager.h"
#include "game/core/GameC.h"
#include "game/core/SaveLoadData.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/levels/Ball.h"
#include "game/levels/Box.h"
#include "game/levels/Field.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/hazards/Lava.h"
#include "game/levels/hazards/Water.h"
#include "game/levels/multiTargetCamera.h"
#include "game/screens/Skins.h"
#include "game/services/AnalyticsHelper.h"

#include <algorithm>
#include <cmath>

namespace game {

float BallGameScene::Zzero = 0;

namespace {
constexpr const char* kHandTemplate = "templates/levels/hand.json";

bool Contains(const std::vector<pb::Handle<Ball>>& list, const Ball& ball) {
    const pb::Handle<Ball> h(&ball);
    return std::find(list.begin(), list.end(), h) != list.end();
}
} // namespace

// A level without balls gives 0 instead of dividing by zero.
float BallGameScene::WinRate() const {
    const int count = Box ? Box->Count : 0;
    return maxBalls > 0 ? static_cast<float>(count) / static_cast<float>(maxBalls) : 0.0f;
}

// Rounds up, as part of a ball cannot be potted: a share of 0.75 needs 15 of 20 balls, and 8 of 10
// (7.5).
int BallGameScene::BallsToWin() const {
    return static_cast<int>(std::ceil(WinScores[0] * static_cast<float>(maxBalls)));
}

int BallGameScene::Stars() const { return StarsFor(Box ? Box->Count : 0, maxBalls, WinScores); }

// Reaching a threshold exactly earns its star, and the shares must ascend for the tests to work in
// turn. With 0.75, 0.85 and 0.9, 14 of 20 (0.7) wins no star, 16 (0.8) wins one and 19 (0.95) wins
// three.
int BallGameScene::StarsFor(int inPot, int total, const std::array<float, 3>& winScores) {
    const float r = total > 0 ? static_cast<float>(inPot) / static_cast<float>(total) : 0.0f;
    if (r < winScores[0]) return 0;
    if (r < winScores[1]) return 1;
    if (r < winScores[2]) return 2;
    return 3;
}

// Tries each count upward through StarsFor. For two stars of 20 balls at a share of 0.85, 16 gives
// 0.8 and fails, so 17 is returned.
int BallGameScene::BallsForStars(int stars, int total, const std::array<float, 3>& winScores) {
    // Counted, not computed from the shares: the float rounding is then the star rule's own.
    for (int k = 0; k <= total; ++k)
        if (StarsFor(k, total, winScores) >= stars) return k;
    return total + 1;
}

void BallGameScene::Init() {
    GameScene::Init();
    ControlsHolder = nullptr;
    if (pb::Transform* basket = transform().Find("Basket")) ControlsHolder = &basket->gameObject();
    levelStarted = pb::DateTime::Now(world().dateTime());

    // Resting balls count too. Ten slots with one Big ball among them give 10 + 14 = 24.
    maxBalls = static_cast<int>(Balls.size());
    for (const auto& b : Balls)
        if (const Ball* ball = b.Get(); ball && ball->BallSize == BallSize::Big) maxBalls += kBigBallExtra;

    fingerObject = pb::TemplateRef(kHandTemplate);
    if (Pin* start = StartPin.Get()) {
        const glm::vec3 p = start->transform().position();
        spawnedFingerObject = pb::Instantiate(world(), fingerObject, &gameObject(), glm::vec3(p.x, p.y, -0.3f));
    }

    // Level tools load a level without the game's start-up; the scheme is then made here.
    if (!Ball::BallsScheme) Ball::BallsScheme = world().resources().Get<game::BallsScheme>(kBallsSchemeResource);
    // Chosen before the loop because SetRandomColor reads this index for the balls below.
    Ball::BallSkinIndex = Skins::ChooseSkin();
    // Flips after each ball that exists, so the first asks for a skin, the second for a plain
    // colour, and so on. A resting ball uses up its turn but keeps its look until it is woken.
    bool skin = true;
    for (const auto& b : Balls) {
        Ball* ball = b.Get();
        if (!ball) continue;
        // Init must precede the colouring: it shows the plain renderer and hides the skin one,
        // which would undo a skin already chosen.
        ball->Init();
        if (!ball->Static) ball->SetRandomColor(skin);
        skin = !skin;
    }

    for (const auto& w : Waters)
        if (Water* water = w.Get()) water->Init();
    for (const auto& l : Lava)
        if (game::Lava* lava = l.Get()) lava->Init();
    for (const auto& c : Controls)
        if (GameElement* control = c.Get()) control->Init();
    if (game::Box* box = Box.Get()) box->Init();

    // Starts empty even though Balls is full: a ball joins when its release is announced, after
    // DropBalls has subscribed.
    ActiveBalls.clear();
    stall_.Reset();
    if (game::Field* field = Field.Get()) field->Init();
    started = false;
    WaterLavaActive();
}

void BallGameScene::WaterLavaActive() {
    // Pruned first, so a list holding nothing but pieces that are gone counts as empty and its
    // backdrop goes off.
    ForgetGoneLiquids();
    const bool water = !Waters.empty();
    const bool lava = !Lava.empty();
    GameC* controller = GameC::Instance();
    GameBackManager* back = controller ? controller->GameBackManager.Get() : nullptr;
    if (!back) return;
    if (pb::Camera* cam = back->WaterCamera.Get()) cam->gameObject().SetActive(water);
    if (pb::Camera* cam = back->LavaCamera.Get()) cam->gameObject().SetActive(lava);
    if (pb::GameObject* bg = back->waterBg.Get()) bg->SetActive(water);
    if (pb::GameObject* bg = back->lavaBg.Get()) bg->SetActive(lava);
}

void BallGameScene::ForgetGoneLiquids() {
    std::erase_if(Waters, [](const pb::Handle<Water>& w) { return !w; });
    std::erase_if(Lava, [](const pb::Handle<game::Lava>& l) { return !l; });
}

void BallGameScene::StartScene() {
    GameScene::StartScene();
    shownAt = world().clock().time();
    shownFrame = world().clock().frameCount();
    if (!CameraPositions.empty()) SetCamera(0, 0);
    pb::Camera* camera = SceneCamera.Get();
    // Without a camera the rest is skipped, including the drop and the pin subscription, so this
    // call starts no play.
    if (!camera) {
        pb::log::Error("BallGameScene {}: no scene camera", gameObject().name());
        return;
    }
    game::multiTargetCamera* follower = camera->gameObject().GetComponent<game::multiTargetCamera>();
    // The follower is added once per camera and reused afterwards, so showing levels again does
    // not stack several on it.
    if (!follower) follower = camera->gameObject().AddComponent<game::multiTargetCamera>();
    multiTargetCamera = follower;
    follower->Init();

    // Placed before SetExtent, which falls back to the camera's own position when the level has no
    // station.
    camera->transform().SetPosition(GetStartCam());
    const pb::GameObject* station = CameraPositions.empty() ? nullptr : CameraPositions[0].Get();
    const FlowerCore* flower = Box && Box->currentFlower ? Box->currentFlower.Get() : nullptr;
    const glm::vec3 low = flower && flower->PotTarget ? flower->PotTarget->transform().position() : glm::vec3(0);
    follower->SetExtent(low, station ? station->transform().position() : camera->transform().position());
    // Equal limits hold the zoom at one value. The default gameZoom of 54 makes the field of view
    // 54 * 0.75 = 40.5.
    follower->minZoom = follower->maxZoom = static_cast<float>(gameZoom);
    camera->fieldOfView = static_cast<float>(gameZoom) * 0.75f;
    // The first frame shows the whole board clear of the bars and the banner.
    follower->FrameLevel(*this, static_cast<float>(gameZoom));
    follower->SetInteractable(false);
    // Runs after the camera is placed and framed, because the depth of the origin depends on where
    // the camera stands.
    UpdateZzeroPlane();
    // A level plays the same whatever was played before it in this run.
    if (auto* physics = world().GetSystem<pb::PhysicsWorld>()) physics->Restage();
    world().RestartFixedSteps();
    // The world's gravity is saved just once until StopScene restores it. Without the gravitySet_
    // test, a second StartScene would save the level's own pull as the world's.
    if (auto* physics = world().GetSystem<pb::PhysicsWorld>(); physics && Gravity != glm::vec3(0) && !gravitySet_) {
        worldGravity_ = physics->gravity();
        physics->SetGravity(Gravity);
        gravitySet_ = true;
    }

    // The delayed calls hold a handle instead of `this`, so they do nothing if the scene is gone
    // when they fire.
    pb::Handle<BallGameScene> self(this);
    levels::DelayInvoke(*this, kDropDelay, [self] {
        if (BallGameScene* s = self.Get()) s->DropBalls();
    });
    if (Pin* start = StartPin.Get()) {
        start->SetInteractable(true);
        // Dropping the earlier subscription first keeps a repeated StartScene from calling
        // StartBalls twice for one opening.
        start->OnPinOpen.UnsubscribeOwner(this);
        start->OnPinOpen.Subscribe([self] {
            if (BallGameScene* s = self.Get()) s->StartBalls();
        }, this);
    } else {
        levels::DelayInvoke(*this, kDropDelay, [self] {
            if (BallGameScene* s = self.Get()) s->StartBalls();
        });
    }
}

// Aims at the middle height of the start pin and the balls that will drop, with the station's
// depth. A pin at y 2 and balls from 4 to 8 give (2 + 8) / 2 = 5; with neither, the height is 0.
glm::vec3 BallGameScene::GetStartCam() const {
    glm::vec3 min(0), max(0);
    bool any = false;
    auto grow = [&](glm::vec3 p) {
        // The first point replaces the zeros, so the origin does not stretch the box. Balls from 4
        // to 8 alone give 6, not 4.
        min = any ? glm::min(min, p) : p;
        max = any ? glm::max(max, p) : p;
        any = true;
    };
    if (const Pin* start = StartPin.Get()) grow(start->transform().position());
    for (const auto& b : Balls)
        if (const Ball* ball = b.Get(); ball && !ball->Static) grow(ball->transform().position());
    const pb::GameObject* station = CameraPositions.empty() ? nullptr : CameraPositions[0].Get();
    const float z = station ? station->transform().position().z : 0.0f;
    return glm::vec3(0, (min.y + max.y) * 0.5f, z);
}

void BallGameScene::DropBalls() {
    Ball::OnBallDestroy.UnsubscribeOwner(this);
    Ball::OnBallRelease.UnsubscribeOwner(this);
    // Subscribed before the releases below, which are what fill ActiveBalls and give the camera
    // its targets. The bare `this` relies on StopScene and OnDestroy unsubscribing.
    Ball::OnBallDestroy.Subscribe([this](Ball& b) { OnBallDestroyFunc(b); }, this);
    Ball::OnBallRelease.Subscribe([this](Ball& b) { OnBallReleaseFunc(b); }, this);
    for (const auto& b : Balls)
        if (Ball* ball = b.Get(); ball && !ball->Static) ball->Release();
}

void BallGameScene::StartBalls() {
    started = true;
    MenuUI* menu = GameC::Instance() ? GameC::Instance()->MenuUI() : nullptr;
    if (menu)
        if (auto* hint = menu->tapToPin.Get()) hint->SetActive(false);
    if (auto* finger = spawnedFingerObject.Get()) finger->SetActive(false);
    if (auto* follower = multiTargetCamera.Get()) follower->SetInteractable(true);
    OnControls(true);
    if (menu)
        if (PlanelForm* panel = menu->PlaneForm.Get()) panel->OnStartLevel();
    // The flag is cleared and saved along with the event, so a later level start with this record
    // does not send it again.
    if (SaveLoadData* record = levels::Record(); record && record->TutorAnalitics) {
        AnalyticsHelper::SendTutorialEvent("01_startGame");
        record->TutorAnalitics = false;
        GameC::Instance()->SaveLoadSystem().Save();
    }
}

// Balls made during play arrive here as well, since InitNewBall and InitNewBallClose end in
// Release. A ball released again while in play is not listed twice.
void BallGameScene::OnBallReleaseFunc(Ball& ball) {
    if (auto* follower = multiTargetCamera.Get()) follower->AddTarget(ball.gameObject());
    if (!Contains(ActiveBalls, ball)) ActiveBalls.emplace_back(&ball);
}

// A ball already given up as lost is no longer listed, and removing it again changes nothing.
void BallGameScene::OnBallDestroyFunc(Ball& ball) {
    if (auto* follower = multiTargetCamera.Get()) follower->RemoveTarget(ball.gameObject());
    const pb::Handle<Ball> h(&ball);
    std::erase_if(ActiveBalls, [&h](const pb::Handle<Ball>& b) { return b == h; });
}

// A lost ball is not destroyed; it leaves the camera's targets and ActiveBalls, so it no longer
// holds back CheckWin. With the camera at y 10, a ball resting at 15.5 is lost, and one at -31 is
// lost at whatever speed it falls.
void BallGameScene::CheckLostBalls() {
    const pb::Camera* camera = SceneCamera.Get();
    if (!camera) return;
    const game::multiTargetCamera* follower = multiTargetCamera.Get();
    const float cameraY = follower ? follower->FollowHeight() : camera->transform().position().y;
    // Collected first and removed afterwards, because erasing from ActiveBalls inside its own loop
    // would invalidate the iteration.
    std::vector<Ball*> lost;
    for (const auto& b : ActiveBalls) {
        Ball* ball = b.Get();
        if (!ball) continue;
        const float above = ball->transform().position().y - cameraY;
        const bool atRest = ball->Velosity() < kLostSpeed && ball->SinceRelease() >= kLostGrace;
        if ((atRest && above > kLostHeight) || above < -kFallenDepth) lost.push_back(ball);
    }
    for (Ball* ball : lost) {
        if (auto* follower = multiTargetCamera.Get()) follower->RemoveTarget(ball->gameObject());
        const pb::Handle<Ball> h(ball);
        std::erase_if(ActiveBalls, [&h](const pb::Handle<Ball>& x) { return x == h; });
    }
}

WinConditions BallGameScene::CheckWin() {
    // Before the start an empty list means that nothing has dropped yet, not that play is over.
    if (!started || !ActiveBalls.empty()) return WinConditions::None;
    if (WinRate() < WinScores[0]) return WinConditions::Lose;
    if (game::multiTargetCamera* follower = multiTargetCamera.Get()) {
        // Integer division: 54 becomes 27, and 55 would too. The camera closes in on the pot after
        // a win; a loss leaves it as it was.
        follower->minZoom = follower->maxZoom = static_cast<float>(gameZoom / 2);
        follower->ReleaseBand();
        const FlowerCore* flower = Box && Box->currentFlower ? Box->currentFlower.Get() : nullptr;
        if (flower && flower->PotTarget) follower->AddTarget(*flower->PotTarget.Get());
    }
    return WinConditions::Win;
}

// With no input system, the watch is told that nobody is touching the screen.
void BallGameScene::WatchStall() {
    const auto* input = world().GetSystem<pb::InputSystem>();
    stall_.Tick(*this, world().clock().deltaTime(), input && input->touchCount() > 0);
}

// A control that is not an IInteractableElement, or an empty slot, casts to null and is skipped.
void BallGameScene::OnControls(bool on) {
    for (const auto& c : Controls)
        if (auto* control = dynamic_cast<IInteractableElement*>(c.Get())) control->SetInteractable(on);
}

// Without a camera the last depth stays in place.
void BallGameScene::UpdateZzeroPlane() {
    if (const pb::Camera* camera = SceneCamera.Get()) Zzero = camera->WorldToScreen(glm::vec3(0)).z;
}

// Uses date time, not the scaled clock that shownAt comes from, and cuts off fractions: 59.9 s
// gives 59.
int BallGameScene::GetTime() const {
    const pb::TimeSpan played = pb::DateTime::Now(world().dateTime()) - levelStarted;
    return static_cast<int>(played.TotalSeconds());
}

void BallGameScene::StopScene() {
    // The camera is moved under the controller's home object before the base class stops the
    // scene.
    if (GameC* controller = GameC::Instance())
        if (pb::Camera* camera = SceneCamera.Get())
            if (pb::GameObject* home = controller->DefaultCameraPosition.Get())
                camera->transform().SetParent(&home->transform(), true);
    GameScene::StopScene();
    // Restores gravity only if this scene changed it; clearing the flag lets the next StartScene
    // save the world's value afresh.
    if (auto* physics = world().GetSystem<pb::PhysicsWorld>(); physics && gravitySet_) {
        physics->SetGravity(worldGravity_);
        gravitySet_ = false;
    }
    Ball::OnBallDestroy.UnsubscribeOwner(this);
    Ball::OnBallRelease.UnsubscribeOwner(this);
    // The follower stays on the camera after the level stops, so its targets are emptied to keep
    // this level's balls out of the next framing.
    if (auto* follower = multiTargetCamera.Get()) follower->targets.clear();
}

void BallGameScene::OnDestroy() {
    // The ball lists are shared by every level: a scene unloaded without StopScene must not
    // leave itself behind in them.
    Ball::OnBallDestroy.UnsubscribeOwner(this);
    Ball::OnBallRelease.UnsubscribeOwner(this);
}

} // namespace game
