/*
 * Gives level and garden objects their visibility switch, parenting and timed motion. Move and the
 * two rotate calls each start a routine on this component, which adds a share of the duration
 * every frame, eases it and writes the transform. The last step sets the exact target and then
 * runs the callback.
 */
#include "game/core/GameElement.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

std::string GameElement::ToString() const {
    return gameObject().name();
}

void GameElement::DestroyElement() {
    world().Destroy(&gameObject());
}

bool GameElement::Visible() const {
    return gameObject().activeSelf();
}
void GameElement::SetVisible(bool v) {
    gameObject().SetActive(v);
}

// Clearing the local pose after the parent is set puts the element on the parent's origin, facing
// the same way; scale is not written here.
void GameElement::SetToParent(pb::Transform& parent) {
    transform().SetParent(&parent, true);
    transform().SetLocalPosition(glm::vec3(0));
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
}

// Starting a move does not stop one already running; keep the returned id to stop it, or both will
// write the position.
pb::RoutineId GameElement::Move(glm::vec3 start, glm::vec3 end, float time, EaseType ease,
                                Callback callback) {
    return StartRoutine(MoveRoutine(start, end, time, ease, std::move(callback)));
}

pb::RoutineId GameElement::Rotate(glm::vec3 angle, float time, EaseType ease, Callback callback) {
    return StartRoutine(RotateRoutine(angle, time, ease, std::move(callback), false));
}

pb::RoutineId GameElement::RotateElementLocal(glm::vec3 angle, float time, EaseType ease, Callback callback) {
    return StartRoutine(RotateRoutine(angle, time, ease, std::move(callback), true));
}

pb::Routine GameElement::MoveRoutine(glm::vec3 start, glm::vec3 end, float time, EaseType ease,
                                     Callback callback) {
    float t = 0;
    // The eased value is clamped to 0..1, so a curve that overshoots still cannot carry the
    // element past either end.
    transform().SetLocalPosition(start + (end - start) * pb::Clamp01(EaseHelper::EaseValue(t, ease)));
    for (;;) {
        co_await pb::NextFrame{};
        // `t` is the fraction done, not seconds: with a time of 0.5 and frames of 0.02 it grows by
        // 0.04 a frame.
        t += world().clock().deltaTime() / time;
        if (t >= 1.0f) {
            transform().SetLocalPosition(end);
            if (callback) callback();
            co_return;
        }
        transform().SetLocalPosition(start + (end - start) * pb::Clamp01(EaseHelper::EaseValue(t, ease)));
    }
}

pb::Routine GameElement::RotateRoutine(glm::vec3 angle, float time, EaseType ease, Callback callback,
                                       bool local) {
    // The start is read in the same space that `apply` writes. Blending runs between two
    // orientations, so a target of 360 degrees from 0 makes no full turn.
    const glm::quat from = local ? transform().localRotation() : transform().rotation();
    const glm::quat to = pb::EulerToQuat(angle);
    auto apply = [this, local](const glm::quat& q) {
        if (local)
            transform().SetLocalRotation(q);
        else
            transform().SetRotation(q);
    };
    float t = 0;
    apply(pb::Nlerp(from, to, pb::Clamp01(EaseHelper::EaseValue(t, ease))));
    for (;;) {
        co_await pb::NextFrame{};
        t += world().clock().deltaTime() / time;
        if (t >= 1.0f) {
            apply(to);
            if (callback) callback();
            co_return;
        }
        apply(pb::Nlerp(from, to, pb::Clamp01(EaseHelper::EaseValue(t, ease))));
    }
}

void AutoDestroy::OnEnable() {
    // `sec` is read at this moment, so set it before the object is switched on.
    world().Destroy(&gameObject(), sec);
}

} // namespace game
