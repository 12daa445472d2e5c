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

/// The steps as a human hand would play them: every time moved by a random amount within
/// ±`spread` seconds (never before the step ahead of it, never before 0) and every drag lasting
/// between kHandDragMin and kHandDragMax. The same `random` state gives the same steps.
std::vector<SolutionStep> JitterSteps(std::vector<SolutionStep> steps, float spread, pb::Random& random);

/// Replays a solution through the input system, on the world's clock: every touch is injected
/// at the screen point where the level camera shows the control in that frame, so it takes the
/// path of a player's finger (UI first, then the pin's ray or the pointer router). Drags and
/// holds last their time in seconds, whatever the frame rate.
class SolutionPlayer {
public:
    SolutionPlayer(std::vector<SolutionStep> steps, pb::GameObject& levelRoot);

    /// Injects what is due by `now`, the seconds of the world's clock since the level was shown;
    /// the touches act in the frame that runs next.
    void Tick(pb::InputSystem& input, const pb::Camera& camera, float now);
    /// Seconds at which the last step ends.
    float EndTime() const;
    /// Set when a step could not be played (its target is missing); the step is skipped.
    const std::string& error() const { return error_; }
    /// The lowest touch id no move holds now; -1 when both are busy.
    int FreeFinger() const;
    /// Lifts every finger still down (the level ended under it), so none is left pressed for
    /// whatever comes next.
    void LiftAll(pb::InputSystem& input, const pb::Camera* camera);

private:
    struct Gesture {
        size_t step = 0;
        int finger = 0;
        float began = 0;
        bool drag = false;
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
