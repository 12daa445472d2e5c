#pragma once
#include "engine/core/Handle.h"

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

/// Seconds a pull or slide takes from the press to the end of its travel, unless jittered.
inline constexpr float kDragSeconds = 8.0f / 60.0f;

/// One recorded move of a level's solution (the "solution" list of a level file).
struct SolutionStep {
    /// Seconds of the world's clock from the moment the level is shown (its StartScene).
    float time = 0;
    /// "tap" (press and lift), "pull" (a pin, along its axis) or "slide" (a shutter's plate).
    std::string action;
    /// "#name" or "#path/from/the/level/root" of an object of the level.
    std::string target;
    /// Touch id 0 or 1; unset: the lowest one free at that moment.
    int finger = -1;
    /// A pull: the share of the pin's length the finger travels (0.4 unless given); a slide:
    /// world units along the shutter, up (positive) or down.
    float amount = 0;
    /// Seconds the finger rests at the end of a pull or slide before it lifts.
    float hold = 0;
    /// Seconds the drag of a pull or slide takes.
    float drag = kDragSeconds;
};

/// A list of timed moves of a level file ("solution", or "mistake": a play that must lose);
/// throws pb::DataError naming the file and the step.
std::vector<SolutionStep> ReadSolution(const std::string& file, const std::string& name,
                                       const std::string& key = "solution");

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

/// The object of `root`'s subtree named by "#name" or "#name/child/path" (the first match in
/// depth-first order); null when there is none.
pb::GameObject* FindLevelObject(pb::GameObject& root, const std::string& target);

} // namespace game
