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

/// One recorded move of a level's solution.
struct SolutionStep {
    /// Seconds from the moment play can start (the playing state's first frame).
    float time = 0;
    /// "tap" or "pull".
    std::string action;
    /// "#name" or "#name/child" of an object of the level.
    std::string target;
    /// Touch id 0 or 1; unset: the lowest one free at that moment.
    int finger = -1;
    /// Pull direction in world axes; unset: the pin's axis (or the shutter's).
    std::optional<glm::vec3> direction;
    /// Pull length in world units; unset: two fifths of the pin (or the shutter's travel).
    std::optional<float> distance;
    /// Seconds the finger takes to travel a pull.
    float duration = 0.25f;
    /// Seconds the finger rests at the end of a pull before it lifts.
    float hold = 0.1f;
};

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
    /// Every step has been played and every finger lifted.
    bool Done() const;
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
        int moveFrames = 0;
        int holdFrames = 0;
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
