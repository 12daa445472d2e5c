#pragma once
#include "engine/scene/TypeRegistry.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {

/// How a key blends into the next one.
enum class Interp { Linear, Smooth, Constant };

/// What playback does at the clip's end.
enum class WrapMode {
    Once,         ///< play to the end, hold the last pose, stop
    Loop,         ///< start over
    PingPong,     ///< run backwards, then forwards again
    ClampForever, ///< hold the last pose and keep playing
};

/// What a curve drives on its target object.
enum class AnimProperty {
    Position, ///< local position
    Rotation, ///< local Euler angles in degrees
    Scale,    ///< local scale
    Active,   ///< SetActive, a step curve (on above 0.5)
    Named,    ///< a setter from AnimPropertyRegistry ("color", "Image.fillAmount", ...)
};

/// The AnimProperty a property name stands for ("position", "rotation", ... or Named).
AnimProperty PropertyKind(const std::string& property);

struct Keyframe {
    float time = 0;
    glm::vec4 value{0.0f};
    Interp interp = Interp::Linear; ///< blend from this key to the next
};

/// Keys of one property of one object, addressed by a path relative to the animated object.
class AnimationCurve {
  public:
    /// `path` "" is the animated object itself, "Lid/Bow" a descendant.
    AnimationCurve(std::string path, std::string property);

    const std::string& path() const { return path_; }
    const std::string& property() const { return property_; }
    AnimProperty kind() const { return kind_; }
    const std::vector<Keyframe>& keys() const { return keys_; }

    /// Adds a key in time order; a key at the time of an existing one goes after it (a step).
    AnimationCurve& AddKey(float time, const glm::vec4& value, Interp interp = Interp::Linear);
    AnimationCurve& AddKey(float time, const glm::vec3& value, Interp interp = Interp::Linear);
    /// A scalar key (alpha, fill amount, active) is stored in x.
    AnimationCurve& AddKey(float time, float value, Interp interp = Interp::Linear);

    /// Value at `time`: the first key's before it, the last key's after it, exact at every key.
    glm::vec4 Evaluate(float time) const;

  private:
    glm::vec4 Tangent(size_t i) const;

    std::string path_;
    std::string property_;
    AnimProperty kind_;
    std::vector<Keyframe> keys_;
};

/// A component method called when playback passes `time` (through TypeRegistry, on the
/// animated object).
struct ClipEvent {
    float time = 0;
    std::string type;
    std::string method;
    MethodArg arg;
};

/// Keyframed curves and timed events; loaded from JSON (AnimationAssets) or built in code.
/// Shared between players as `shared_ptr<const AnimationClip>` once built.
class AnimationClip {
  public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

    std::string name;
    WrapMode wrapMode = WrapMode::Once;

    /// The set length, or (when none was set) the time of the last key or event.
    float length() const;
    /// Overrides the length taken from the keys; 0 goes back to it.
    void SetLength(float seconds) { length_ = seconds; }
    /// Loop and PingPong clips never finish.
    bool loops() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

    /// The new curve; the reference lasts until the next AddCurve.
    AnimationCurve& AddCurve(std::string path, std::string property);
    /// Adds an event, keeping events in time order.
    AnimationClip& AddEvent(float time, std::string type, std::string method, MethodArg arg = {});
    const std::vector<AnimationCurve>& curves() const { return curves_; }
    const std::vector<ClipEvent>& events() const { return events_; }

    /// Clip-local time for a play time that keeps growing across loop passes.
    float LocalTime(double playTime) const;
    /// Calls `fn` for each event passed while play time moves from `from` (excluded unless
    /// `includeFrom`) to `to`, once per pass, in play order; stops when `fn` returns false.
    /// Returns false when stopped.
    bool VisitEvents(double from, double to, bool includeFrom,
                     const std::function<bool(const ClipEvent&)>& fn) const;

  private:
    float length_ = 0;
    std::vector<AnimationCurve> curves_;
    std::vector<ClipEvent> events_;
};

} // namespace pb
