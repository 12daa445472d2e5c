#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

#include <vector>

namespace pb {
class Camera;
class GameObject;
} // namespace pb

namespace game {

/// A whole scene (a ball level, a flower stand, the shop, the backdrop) with its camera
/// stations. Hidden from Init until StartScene; may be started and stopped many times.
class GameScene : public GameElement {
  public:
    std::vector<pb::Handle<pb::GameObject>> CameraPositions;
    pb::Handle<pb::Camera> SceneCamera;
    bool PrivateCamera = false;
    pb::Handle<pb::GameObject> Background;
    pb::Handle<pb::Camera> cameraMain;

    void Init() override;
    virtual void StartScene();
    virtual void StopScene();
    void SetBackground(bool active);
    /// Parks the scene camera at station `position`, gliding there over `time` seconds when > 0.
    void SetCamera(int position, float time, Callback callback = {});

  private:
    pb::Routine CameraGlide(float time, Callback callback);
};

} // namespace game
