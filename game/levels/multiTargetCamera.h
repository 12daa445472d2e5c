#pragma once
#include "engine/core/Handle.h"
#include "engine/render/MeshData.h"
#include "game/core/GameElement.h"

#include <vector>

namespace pb {
class Camera;
class GameObject;
class World;
} // namespace pb

namespace game {

class BallGameScene;

/// The part of the screen a level shows its board in, in pixels from the bottom edge: above
/// whatever the banner and the hint bar take, below the top bar.
struct ScreenBand {
    float bottom = 0;
    float top = 0;
};

/// How the level camera (looking along +z, upright) frames a board.
struct BoardFraming {
    /// Camera height for the start frame: the board's middle in the middle of the band.
    float y = 0;
    /// The narrowest vertical field of view (degrees) that shows the whole board in the band.
    float fieldOfView = 0;
};

/// Frames `board` (a world box) for a camera at x `cameraX` and z `cameraZ` on a screen of
/// `screen` pixels, inside `band` and clear of the screen's sides by `sidePixels`.
BoardFraming FrameBoard(const pb::Bounds& board, float cameraX, float cameraZ, glm::vec2 screen, ScreenBand band,
                        float sidePixels);
/// The same for a board given as the points that must show.
BoardFraming FrameBoard(const std::vector<glm::vec3>& points, float cameraX, float cameraZ, glm::vec2 screen,
                        ScreenBand band, float sidePixels);
/// The camera heights at which `board` stays inside `band` with field of view `fieldOfView`:
/// x lowest, y highest (x > y when no height keeps it inside).
glm::vec2 HeightsKeepingBoard(const pb::Bounds& board, float cameraZ, glm::vec2 screen, ScreenBand band,
                              float fieldOfView);
glm::vec2 HeightsKeepingBoard(const std::vector<glm::vec3>& points, float cameraZ, glm::vec2 screen, ScreenBand band,
                              float fieldOfView);

/// The screen band the level's board may use: between the bottom of the top bar (the level
/// panel's title, stage strip and buttons, the coin counter) and the top of the banner and,
/// while a level waits for its start pin (`startHint`), the "Pull the pin to start!" bar on the
/// side it stands on (it stands in the top bar, so today it takes nothing more). Laid
/// out for `screen` the way the UI lays them out, whether they are up yet or not.
ScreenBand LevelScreenBand(pb::World& world, glm::vec2 screen, bool startHint);

/// What a player must see of a level: its balls, its controls (their rings, stops and travel),
/// the start pin, the pot with its counter and the glass board, as the corners of each part
/// with a small margin.
std::vector<glm::vec3> LevelBoardPoints(const BallGameScene& scene);
/// The box round LevelBoardPoints.
pb::Bounds LevelBoardBounds(const BallGameScene& scene);

enum class TargetsMode : int { Bound = 0, MassCenter = 1 };

/// The level camera's follower: once switched on it follows its targets vertically (x and z
/// stay where they were) and eases its field of view towards a zoom set by their spread.
class multiTargetCamera : public GameElement {
public:
    std::vector<pb::Handle<pb::GameObject>> targets;
    /// Only y is used: added to the followed centre.
    glm::vec3 offset{0.0f};
    glm::vec3 positionlock{0.0f};
    float smoothTime = 0.5f;
    /// Field of view for a wide spread of targets.
    float minZoom = 40;
    /// Field of view for targets close together.
    float maxZoom = 10;
    /// Spread (world units) at which minZoom is reached.
    float zoomLimiter = 50;
    /// Only y is used: the follow's lower and upper bounds.
    glm::vec3 minPos{0.0f};
    glm::vec3 maxPos{0.0f};
    glm::vec3 velocity{0.0f};
    pb::Handle<pb::Camera> cam;
    glm::vec3 startPosition{0.0f};

    void Init() override;
    bool Interactable() const { return interactable; }
    /// Also records the camera's position, whose x and z then stay fixed.
    void SetInteractable(bool v);
    void SetExtent(glm::vec3 minView, glm::vec3 maxView);

    void AddTarget(pb::GameObject& node);
    void RemoveTarget(const pb::GameObject& node);

    /// Field of view the camera eases towards for the current targets.
    float ZoomGoal() const;

    /// Places the camera for the start of `scene`: the whole board inside the screen's safe
    /// band. The zoom of play is the one that shows the board as big as the band of play allows
    /// (`playZoom` only when no framing can be had), and the follow is held to the heights that
    /// keep the board inside that band at that zoom.
    void FrameLevel(const BallGameScene& scene, float playZoom);
    /// Lets the follow range back out to `SetExtent`'s (the close-up on the pot after a win).
    void ReleaseBand();
    /// The height a ball at rest is given up from (more than BallGameScene::kLostHeight above
    /// it): where the follow would hold the camera between the pot and the station, had the
    /// board not been framed. It follows the balls as the camera does, so a level's balls are
    /// given up the same however the screen frames the board.
    float FollowHeight() const;

    void LateUpdate() override;

    /// The view held still this frame because a finger was down on a control.
    bool HeldByFinger() const { return held_; }

private:
    /// Keeps the backdrop on this camera filling the view, however wide the view is.
    void CoverViewWithBackdrop();
    /// Bounds of the live targets; false when there are none.
    bool TargetBounds(glm::vec3& min, glm::vec3& max) const;

    bool interactable = false;
    /// The follow range SetExtent gave, before FrameLevel held it to the band.
    glm::vec3 extentMin_{0.0f}, extentMax_{0.0f};
    /// The level framed and the screen it was framed for (reframed when the screen changes
    /// before play starts).
    pb::Handle<BallGameScene> framedLevel_;
    glm::vec2 framedScreen_{0.0f};
    float playZoom_ = 0;
    /// The follow between SetExtent's bounds, from the scene's opening position (FollowHeight).
    glm::vec3 follow_{0.0f};
    glm::vec3 followVelocity_{0.0f};
    bool framed_ = false;
    /// The backdrop's own scale, before it was grown to fill the view.
    float backdropScale_ = 0;
    bool held_ = false;
};

/// One critically damped smoothing step from `current` towards `target` (no overshoot),
/// carrying the rate of change in `velocity`.
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt);

} // namespace game
