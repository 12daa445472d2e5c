/*
 * Advances a timed rotation by one step per call and writes it to the part's local rotation. Start
 * or StartSweep captures the starting pose, and Step then moves the time on until it reports the
 * end once. The part is looked up anew in each running step, so one that has gone just stops the
 * turn.
 */
#include "game/levels/controls/ControlTurn.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"

namespace game {

void ControlTurn::Start(pb::GameObject& part, glm::quat target, float seconds, EaseType ease) {
    part_ = &part;
    from_ = part.transform().localRotation();
    to_ = target;
    sweeping_ = false;
    seconds_ = seconds;
    ease_ = ease;
    t_ = 0;
    value_ = 0;
    running_ = true;
}

void ControlTurn::StartSweep(pb::GameObject& part, glm::vec3 axis, float degrees, glm::quat target, float seconds,
                             EaseType ease) {
    // Start clears sweeping_, so the sweep's own fields are set after it.
    Start(part, target, seconds, ease);
    axis_ = glm::normalize(axis);
    sweep_ = degrees;
    sweeping_ = true;
}

glm::quat ControlTurn::At(float v) const {
    // Multiplying on the right turns about the part's own axis as it stood at the start.
    if (sweeping_) return glm::normalize(from_ * glm::angleAxis(glm::radians(sweep_ * v), axis_));
    return pb::Nlerp(from_, to_, pb::Clamp01(v));
}

bool ControlTurn::Step(float dt) {
    if (!running_) return false;
    pb::GameObject* part = part_.Get();
    if (!part) {
        running_ = false;
        return false;
    }
    // For 0.5 s and a step of 0.02 s this adds 0.04; a duration of zero or less ends the turn on
    // its first step.
    t_ += seconds_ > 0 ? dt / seconds_ : 1.0f;
    if (t_ >= 1.0f) {
        running_ = false;
        value_ = 1;
        part->transform().SetLocalRotation(to_);
        return true;
    }
    value_ = EaseHelper::EaseValue(t_, ease_);
    part->transform().SetLocalRotation(At(value_));
    return false;
}

} // namespace game
