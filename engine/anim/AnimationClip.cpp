/*
 * Stores keyframed curves and timed events and answers two questions about them: what value a
 * curve has at a moment, and which events a stretch of play time passes. Keys and events are kept
 * sorted on insertion, and the searches, the length and the event order all depend on that.
 * Playback keeps one growing play time; LocalTime folds it into the clip for sampling curves,
 * while VisitEvents works on the unfolded time so that every loop pass has its own event moments.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

// A huge step over a tiny looping clip would otherwise fire events for thousands of passes.
constexpr double kMaxPassesPerStep = 256;

glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float s) {
    return a * (1.0f - s) + b * s;
}

} // namespace

AnimProperty PropertyKind(const std::string& property) {
    if (property == "position") return AnimProperty::Position;
    if (property == "rotation") return AnimProperty::Rotation;
    if (property == "scale") return AnimProperty::Scale;
    if (property == "active") return AnimProperty::Active;
    return AnimProperty::Named;
}

// kind_ is worked out from the property_ member because the parameter has already been moved from;
// this needs property_ to stay declared before kind_.
AnimationCurve::AnimationCurve(std::string path, std::string property)
    : path_(std::move(path)), property_(std::move(property)), kind_(PropertyKind(property_)) {}

AnimationCurve& AnimationCurve::AddKey(float time, const glm::vec4& value, Interp interp) {
    // upper_bound lands after keys of equal time, so keys at 1 s with values 0 and then 5 make a
    // jump: the curve runs towards 0 and continues from 5.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, Keyframe{time, value, interp});
    return *this;
}

AnimationCurve& AnimationCurve::AddKey(float time, const glm::vec3& value, Interp interp) {
    return AddKey(time, glm::vec4(value, 0.0f), interp);
}

AnimationCurve& AnimationCurve::AddKey(float time, float value, Interp interp) {
    return AddKey(time, glm::vec4(value, 0.0f, 0.0f, 0.0f), interp);
}

// Auto tangents, clamped: flat at the ends and wherever a key is a peak or a dip, so a
// smooth curve never overshoots the values the animator keyed.
glm::vec4 AnimationCurve::Tangent(size_t i) const {
    glm::vec4 m(0.0f);
    if (i == 0 || i + 1 >= keys_.size()) return m;
    const Keyframe& a = keys_[i - 1];
    const Keyframe& k = keys_[i];
    const Keyframe& b = keys_[i + 1];
    const float span = b.time - a.time;
    if (span <= 0) return m;
    for (int c = 0; c < 4; ++c) {
        const float in = k.value[c] - a.value[c];
        const float out = b.value[c] - k.value[c];
        // The slope is used only when the value moves the same way on both sides. Values 0, 2, 3
        // at seconds 0, 1, 2 give 3 / 2 = 1.5; values 0, 2, 1 give 0. Each component is decided
        // separately.
        if (in * out > 0) m[c] = (b.value[c] - a.value[c]) / span;
    }
    return m;
}

glm::vec4 AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return glm::vec4(0.0f);
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The two returns above leave time strictly between the first and last key, so next is neither
    // begin nor end. It is also strictly later than time, which keeps d above zero even where keys
    // share a time.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const size_t i1 = static_cast<size_t>(next - keys_.begin());
    const size_t i0 = i1 - 1;
    const Keyframe& k0 = keys_[i0];
    const Keyframe& k1 = keys_[i1];
    // An Active curve holds its earlier key whatever the interp says, since on and off have
    // nothing in between.
    if (kind_ == AnimProperty::Active || k0.interp == Interp::Constant) return k0.value;
    const float d = k1.time - k0.time;
    const float s = (time - k0.time) / d;
    if (k0.interp == Interp::Linear) return Lerp(k0.value, k1.value, s);
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite basis written as a blend of the two keys plus the tangent terms, so rounding
    // cannot push flat-tangent segments past their keys.
    const float h01 = std::clamp(-2 * s3 + 3 * s2, 0.0f, 1.0f);
    const float h10 = s3 - 2 * s2 + s;
    const float h11 = s3 - s2;
    // Tangents are in value per second, so d scales them to this segment.
    return Lerp(k0.value, k1.value, h01) + d * (h10 * Tangent(i0) + h11 * Tangent(i1));
}

float AnimationClip::length() const {
    // Without a set length, the sorted order makes the last key of each curve its latest. The scan
    // runs on every call, so callers here keep the result in a local.
    if (length_ > 0) return length_;
    float end = 0;
    for (auto& c : curves_)
        if (!c.keys().empty()) end = std::max(end, c.keys().back().time);
    for (auto& e : events_)
        end = std::max(end, e.time);
    return end;
}

AnimationCurve& AnimationClip::AddCurve(std::string path, std::string property) {
    curves_.emplace_back(std::move(path), std::move(property));
    return curves_.back();
}

AnimationClip& AnimationClip::AddEvent(float time, std::string type, std::string method, MethodArg arg) {
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    events_.insert(at, ClipEvent{time, std::move(type), std::move(method), std::move(arg)});
    return *this;
}

float AnimationClip::LocalTime(double playTime) const {
    const double len = length();
    if (playTime <= 0 || len <= 0) return 0;
    if (!loops()) return static_cast<float>(std::min(playTime, len));
    const double pass = std::floor(playTime / len);
    // With a length of 2, play time 3.5 is pass 1 at 1.5, which PingPong mirrors to 0.5. The clamp
    // absorbs rounding from the division.
    double local = std::clamp(playTime - pass * len, 0.0, len);
    if (wrapMode == WrapMode::PingPong && std::fmod(pass, 2.0) != 0) local = len - local;
    return static_cast<float>(local);
}

bool AnimationClip::VisitEvents(double from, double to, bool includeFrom,
                                const std::function<bool(const ClipEvent&)>& fn) const {
    if (events_.empty() || to < from) return true;
    // Leaving out from lets back-to-back windows share a boundary without firing its event twice;
    // includeFrom is for a window whose start no earlier one covered.
    auto inWindow = [&](double u) { return (u > from || (includeFrom && u >= from)) && u <= to; };
    const double len = length();
    if (!loops() || len <= 0) {
        for (auto& e : events_)
            if (inWindow(e.time) && !fn(e)) return false;
        return true;
    }
    const double last = std::floor(to / len);
    // Only the latest passes are kept when a step spans too many: from pass 0 to pass 1000 the
    // walk starts at 744 and earlier events are dropped.
    const double first = std::max(std::floor(from / len), last - kMaxPassesPerStep);
    for (double pass = first; pass <= last; ++pass) {
        const double base = pass * len;
        const bool backwards = wrapMode == WrapMode::PingPong && std::fmod(pass, 2.0) != 0;
        const size_t n = events_.size();
        // Odd PingPong passes read the events from the back so that u still rises. With a length
        // of 2, an event at 0.5 falls at 2 + 1.5 = 3.5 in pass 1.
        for (size_t j = 0; j < n; ++j) {
            const ClipEvent& e = events_[backwards ? n - 1 - j : j];
            const double u = base + (backwards ? len - e.time : e.time);
            if (inWindow(u) && !fn(e)) return false;
        }
    }
    return true;
}

} // namespace pb
