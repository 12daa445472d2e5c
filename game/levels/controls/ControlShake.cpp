/*
 * Answers a refused touch with a sound, a light haptic and a short wobble, run as a routine on a
 * component added to the control at its first refusal. The position saved before the wobble is put
 * back when it ends or is cut short.
 */
#include "game/levels/controls/ControlShake.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/LevelServices.h"

#include <cmath>

namespace game {

void ControlShake::Refuse(pb::GameObject& control) {
    ControlShake* shake = control.GetComponent<ControlShake>();
    if (!shake) shake = control.AddComponent<ControlShake>();
    levels::PlaySound(SoundCollection::refuse);
    levels::HapticLight();
    shake->Begin();
}

void ControlShake::Begin() {
    ++refusals_;
    // A refusal during a shake is counted but starts no second one, which would save a displaced
    // position as the rest.
    if (shaking_ || !gameObject().activeInHierarchy()) return;
    shaking_ = true;
    rest_ = transform().localPosition();
    StartRoutine(Shake());
}

pb::Routine ControlShake::Shake() {
    const glm::vec3 along = transform().localRotation() * glm::vec3(1, 0, 0);
    float t = 0;
    while (t < kSeconds) {
        t += world().clock().unscaledDeltaTime();
        // Capped at 1, where the offset fades to nothing. At k = 1/12 the sine first peaks, giving
        // 0.06 * 11/12 = 0.055.
        const float k = std::min(t / kSeconds, 1.0f);
        // A few quick wobbles dying away.
        const float offset = kAmplitude * (1 - k) * std::sin(k * float(kWobbles) * 6.2831853f);
        transform().SetLocalPosition(rest_ + along * offset);
        co_await pb::NextFrame{};
    }
    transform().SetLocalPosition(rest_);
    shaking_ = false;
}

void ControlShake::OnDisable() {
    if (!shaking_) return;
    shaking_ = false;
    transform().SetLocalPosition(rest_);
}

} // namespace game
