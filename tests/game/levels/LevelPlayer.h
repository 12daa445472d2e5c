#pragma once
#include "game/levels/BallGameScene.h"
#include "game/tools/SolutionPlayer.h"
#include "tests/game/TestWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace pb {
class Camera;
} // namespace pb

namespace leveltest {

/// How one run of a level ended.
struct LevelResult {
    game::WinConditions result = game::WinConditions::None;
    int stars = 0;
    float winRate = 0;
    int inPot = 0;
    int maxBalls = 0;
    int frames = 0;
};

/// A headless run of a level file as the game plays it: the level is loaded from content,
/// initialised and started through the camera of the permanent scene, its recorded solution
/// is played by the level checker's SolutionPlayer (synthetic touches on the world's clock),
/// and the end is checked every frame the way the playing state checks it.
class LevelPlayer : public gametest::TestWorld {
public:
    explicit LevelPlayer(int level);
    ~LevelPlayer() override;

    /// Plays the level file's recorded solution until the level ends or `timeout` seconds pass.
    LevelResult PlaySolution(float timeout = 40);
    /// Plays the actions under another key of the level file ("mistake": a play that must lose).
    LevelResult PlayRecorded(const std::string& key, float timeout = 40);
    /// The same with no touches at all.
    LevelResult PlayIdle(float timeout);

    game::BallGameScene& scene() { return *scene_; }
    pb::Camera& camera() { return *camera_; }
    /// Called after every frame of a run (tools that watch or film a run).
    std::function<void(int frame)> onFrame;

private:
    void BuildParts() override;
    LevelResult Run(float timeout, std::vector<game::SolutionStep> steps);

    int level_;
    pb::Camera* camera_ = nullptr;
    pb::GameObject* levelRoot_ = nullptr;
    game::BallGameScene* scene_ = nullptr;
    std::string file_;
};

} // namespace leveltest
