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
} // namespace pb

namespace game {

/// One recorded move of a level's solution (the "solution" list of a level file).
struct SolutionStep {
    /// Seconds from the moment play can start (the playing state's first frame).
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
};

/// Frames a pull or slide takes from the press to the end of its travel.
inline constexpr int kDragFrames = 8;

/// The "solution" list of a level file; throws pb::DataError naming the file and the step.
std::vector<SolutionStep> ReadSolution(const std::string& file, const std::string& name);

/// Replays a solution through the input system, one frame at a time: every touch is injected
/// at the screen point where the level camera shows the control, so it takes the path of a
/// player's finger (UI first, then the pin's ray or the pointer router).
class SolutionPlayer {
public:
    SolutionPlayer(std::vector<SolutionStep> steps, pb::GameObject& levelRoot);

    /// Injects what is due before the frame that ends `elapsed` seconds after play could start.
    void Tick(pb::InputSystem& input, const pb::Camera& camera, float elapsed, float frameSeconds);
    /// Seconds at which the last step ends.
    float EndTime() const;
    /// Set when a step could not be played (its target is missing); the step is skipped.
    const std::string& error() const { return error_; }
    /// The lowest touch id no move holds now; -1 when both are busy.
    int FreeFinger() const;

private:
    struct Gesture {
        size_t step = 0;
        int finger = 0;
        int frame = 0;
        int holdFrames = 0;
        bool drag = false;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
    };
    bool Begin(size_t index, pb::InputSystem& input, const pb::Camera& camera, float frameSeconds);
    /// Advances one frame; false once the finger is lifted.
    bool Advance(Gesture& g, pb::InputSystem& input, const pb::Camera& camera);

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
