#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {
class GameObject;
}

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

/// The object of `root`'s subtree named by "#name" or "#name/child/path" (the first match in
/// depth-first order); null when there is none.
pb::GameObject* FindLevelObject(pb::GameObject& root, const std::string& target);

/// Where a finger makes a move, in world coordinates as the level stands now: it goes down at
/// `from` (a pin near its handle, a shutter's plate, a cart's pin, a switch's lever, any other
/// control where its touch volume is) and, for a pull or a slide, drags to `to`.
struct MoveGesture {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    bool drag = false;
    /// Why the move cannot be made (its target is missing or of another kind); empty when it can.
    std::string error;
};

/// The gesture of `step` (number `index` of its list, for the error) on the level under `root`.
MoveGesture GestureOf(const SolutionStep& step, size_t index, pb::GameObject& root);

} // namespace game
