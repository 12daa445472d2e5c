#pragma once
#include "engine/core/DateTime.h"
#include <cstdint>
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "game/core/GameScene.h"
#include "game/levels/StallWatch.h"

#include <array>
#include <vector>

namespace pb {
class GameObject;
}

namespace game {

class Ball;
class Box;
class Field;
class Lava;
class Pin;
class Water;
class multiTargetCamera;

enum class WinConditions : int { None = 0, Win = 1, Lose = 2 };

/// The root of a ball level: sets up its balls, controls and pot, drops the balls, starts
/// play when the start pin opens, keeps the balls in play and decides the level.
class BallGameScene : public GameScene {
public:
    /// A ball this far above the camera, at rest, is given up as lost.
    static constexpr float kLostHeight = 5;
    static constexpr float kLostSpeed = 0.01f;
    /// A ball just released (a splitter's pieces, a woken resting ball) starts at rest: it is
    /// not judged lost before it had this long (scaled seconds) to start falling.
    static constexpr float kLostGrace = 0.25f;
    /// A ball this far below the camera has left the level (flung past the floor that catches
    /// strays) and is given up, however fast it falls: it would never come back to end the level.
    static constexpr float kFallenDepth = 40;
    /// A big ball counts as itself and this many more.
    static constexpr int kBigBallExtra = 14;
    static constexpr float kDropDelay = 0.2f;

    /// Every ball placed in the level; may hold empty slots.
    std::vector<pb::Handle<Ball>> Balls;
    std::vector<pb::Handle<GameElement>> Controls;
    /// The level's water and lava pieces; either may be empty. Pieces that are gone leave
    /// the lists.
    std::vector<pb::Handle<Water>> Waters;
    std::vector<pb::Handle<game::Lava>> Lava;
    pb::Handle<game::Box> Box;
    pb::Handle<GameElement> Starting;
    pb::Handle<game::Field> Field;
    pb::Handle<pb::GameObject> waterBg;
    /// Balls in play: released and neither destroyed nor given up as lost.
    std::vector<pb::Handle<Ball>> ActiveBalls;
    pb::Handle<game::multiTargetCamera> multiTargetCamera;
    int BackgroundIndex = 0;
    pb::Handle<Pin> StartPin;
    pb::TemplateRef fingerObject;
    pb::Handle<pb::GameObject> spawnedFingerObject;
    int gameZoom = 54;
    /// The pull the level's balls feel while it runs; none (zero) keeps the world's.
    glm::vec3 Gravity{0.0f};
    pb::Handle<pb::GameObject> ControlsHolder;
    /// Win (one star), two stars, three stars.
    std::array<float, 3> WinScores{0.75f, 0.85f, 0.9f};
    /// Screen depth of the world origin as the level camera sees it; every touch becomes a
    /// world point at this depth.
    static float Zzero;
    int maxBalls = 0;
    bool started = false;
    /// The world's clock (scaled seconds) when the level was shown (StartScene); the balls
    /// drop 0.2 s after it and recorded moves count from it.
    double shownAt = 0;
    /// The world's frame count at that moment.
    uint64_t shownFrame = 0;
    pb::DateTime levelStarted;

    float WinRate() const;
    int BallsToWin() const;
    int Stars() const;
    /// The star rule: the stars `inPot` of `total` wins under `winScores`.
    static int StarsFor(int inPot, int total, const std::array<float, 3>& winScores);
    /// The fewest of `total` in the pot that win at least `stars` stars (total + 1 when none do).
    static int BallsForStars(int stars, int total, const std::array<float, 3>& winScores);

    void Init() override;
    void StartScene() override;
    void StopScene() override;
    void DropBalls();
    void StartBalls();
    void OnBallReleaseFunc(Ball& ball);
    void OnBallDestroyFunc(Ball& ball);
    void CheckLostBalls();
    WinConditions CheckWin();
    /// Once a frame of play after the win check: nudges balls stranded on the board and asks
    /// for a restart when nothing the player can do will free them (StallWatch).
    void WatchStall();
    StallWatch& stallWatch() { return stall_; }
    void OnControls(bool on);
    void UpdateZzeroPlane();
    /// Switches the backdrop's water and lava cameras and pictures on exactly when the level
    /// holds water or lava.
    void WaterLavaActive();
    /// Drops the water and lava pieces that are gone from `Waters` and `Lava`.
    void ForgetGoneLiquids();
    glm::vec3 GetStartCam() const;
    /// Whole seconds since Init.
    int GetTime() const;

    void OnDestroy() override;

private:
    StallWatch stall_;
    glm::vec3 worldGravity_{0.0f};
    bool gravitySet_ = false;
};

} // namespace game
