/*
 * Shows and hides a whole scene and steers its camera. Init hides the scene and settles which
 * camera it uses, so it must run before StartScene and StopScene, which swap the main camera with
 * a private one. SetCamera attaches the camera to a station and brings its local pose to zero, at
 * once or through CameraGlide.
 */
#include "game/core/GameScene.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace game {

void GameScene::Init() {
    GameElement::Init();
    SetVisible(false);
    pb::Camera* main = pb::Camera::Main(world());
    if (!SceneCamera && !PrivateCamera) SceneCamera = main;
    // Remembered now because StartScene switches this camera off, and StopScene has to bring the
    // same one back.
    cameraMain = main;
}

void GameScene::StartScene() {
    if (auto* bg = Background.Get()) bg->SetActive(true);
    SetVisible(true);
    if (PrivateCamera) {
        if (auto* m = cameraMain.Get()) m->gameObject().SetActive(false);
        if (auto* c = SceneCamera.Get()) c->gameObject().SetActive(true);
    }
}

// The background is left as it was; SetBackground(false) is what turns it off.
void GameScene::StopScene() {
    SetVisible(false);
    if (PrivateCamera) {
        if (auto* c = SceneCamera.Get()) c->gameObject().SetActive(false);
        if (auto* m = cameraMain.Get()) m->gameObject().SetActive(true);
    }
}

void GameScene::SetBackground(bool active) {
    if (auto* bg = Background.Get()) bg->SetActive(active);
}

void GameScene::SetCamera(int position, float time, Callback callback) {
    pb::Camera* cam = SceneCamera.Get();
    // `position` must be a valid index into CameraPositions. If the camera or the station is gone,
    // the call returns without running the callback.
    pb::GameObject* station = CameraPositions[static_cast<size_t>(position)].Get();
    if (!cam || !station) return;
    // Parenting comes first, so the target is the zero local pose whichever station is chosen.
    cam->transform().SetParent(&station->transform(), true);
    if (time > 0) {
        StartRoutine(CameraGlide(time, std::move(callback)));
        return;
    }
    cam->transform().SetLocalPosition(glm::vec3(0));
    cam->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (callback) callback();
}

pb::Routine GameScene::CameraGlide(float time, Callback callback) {
    pb::Handle<pb::Camera> camera = SceneCamera;
    if (!camera) co_return;
    const glm::vec3 startPos = camera->transform().localPosition();
    const glm::quat startRot = camera->transform().localRotation();
    const glm::quat identity(1, 0, 0, 0);
    float t = 0;
    for (;;) {
        pb::Transform& tr = camera->transform();
        // The glide is linear: from a local x of 10, `t` at 0.25 gives 7.5.
        tr.SetLocalPosition(startPos + (glm::vec3(0) - startPos) * pb::Clamp01(t));
        tr.SetLocalRotation(pb::Nlerp(startRot, identity, pb::Clamp01(t)));
        co_await pb::NextFrame{};
        // The camera may have been destroyed during the wait, so the handle is tested again before
        // use.
        if (!camera) co_return;
        t += world().clock().deltaTime() / time;
        if (t >= 1) {
            camera->transform().SetLocalPosition(glm::vec3(0));
            camera->transform().SetLocalRotation(identity);
            if (callback) callback();
            co_return;
        }
    }
}

} // namespace game
