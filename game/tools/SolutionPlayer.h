#pragma once
#include "engine/core/Handle.h"
#include "game/levels/LevelSolution.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pb {
class Camera;
class GameObject;
class InputSystem;
class Random;
} // namespace pb

namespace game {

/// Drag durations a human hand gives a pull or a slide, in seconds.
inline constexpr float kHandDragMin = 0.07f;
inline constexpr float kHandDragMax = 0.35f;

/// Steps on two different fingers recorded at most this far apart are one two-finger gesture.
inline constexpr float kChordSeconds = 0.2f;
/// How far the second finger of such a gesture may land from the first's jittered timing.
inline constexpr float kChordWobble = 0.05f;

/// The steps as a human hand would play them: every time moved by a random amount within
/// ±`spread` seconds (never before the step ahead of it, never before 0), the second finger of
/// a two-finger gesture moved with the first (±kChordWobble), and every drag lasting between
/// kHandDragMin and kHandDragMax. The same `random` state gives the same steps.
std::vector<SolutionStep> JitterSteps(std::vector<SolutionStep> steps, float spread, pb::Random& random);

/// Makes a level's moves through the input system, one frame at a time: a replay of recorded
/// moves, or a player that follows what a hint shows.
class MovePlayer {
public:
    virtual ~MovePlayer() = default;
    /// Injects what is due by `now`, the seconds of the world's clock since the level was shown;
    /// the touches act in the frame that runs next.
    virtual void Tick(pb::InputSystem& input, const pb::Camera& camera, float now) = 0;
    /// Seconds at which the last move is expected to end.
    virtual float EndTime() const = 0;
    /// Set when a move could not be made (its target is missing); the move is skipped.
    virtual const std::string& error() const = 0;
    /// The lowest touch id no move holds now; -1 when both are busy.
    virtual int FreeFinger() const = 0;
    /// Lifts every finger still down (the level ended under it), so none is left pressed for
    /// whatever comes next.
    virtual void LiftAll(pb::InputSystem& input, const pb::Camera* camera) = 0;
};

/// Replays a solution through the input system, on the world's clock: every touch is injected
/// at the screen point where the level camera shows the control in that frame, so it takes the
/// path of a player's finger (UI first, then the pin's ray or the pointer router). Drags and
/// holds last their time in seconds, whatever the frame rate.
class SolutionPlayer : public MovePlayer {
public:
    SolutionPlayer(std::vector<SolutionStep> steps, pb::GameObject& levelRoot);

    void Tick(pb::InputSystem& input, const pb::Camera& camera, float now) override;
    float EndTime() const override;
    const std::string& error() const override { return error_; }
    int FreeFinger() const override;
    void LiftAll(pb::InputSystem& input, const pb::Camera* camera) override;
    /// Puts `finger` down at `move.from` now and, for a drag, moves it to `move.to` in `drag`
    /// seconds and rests there `hold` seconds before it lifts. False when the finger is busy.
    bool Press(const MoveGesture& move, int finger, float drag, float hold, pb::InputSystem& input,
               const pb::Camera& camera, float now);

private:
    struct Gesture {
        int finger = 0;
        float began = 0;
        bool drag = false;
        float dragSeconds = kDragSeconds;
        float hold = 0;
        /// The finger has reached the end of its drag (the last move is sent).
        bool travelled = false;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
    };
    bool Begin(size_t index, pb::InputSystem& input, const pb::Camera& camera, float now);
    /// Moves the finger for `now`; false once it is lifted.
    bool Advance(Gesture& g, pb::InputSystem& input, const pb::Camera& camera, float now);

    std::vector<SolutionStep> steps_;
    pb::Handle<pb::GameObject> root_;
    size_t next_ = 0;
    std::vector<Gesture> active_;
    std::string error_;
};

} // namespace game
