#include "game/levels/multiTargetCamera.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace game {

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 out = target + (change + temp) * decay;
    // Never past the goal: a step that would overshoot lands on it and stops.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = glm::vec3(0);
    }
    return out;
}

void multiTargetCamera::Init() {
    GameElement::Init();
    cam = gameObject().GetComponent<pb::Camera>();
    interactable = false;
    // The follower lives on the permanent camera: the last level's motion must not carry over.
    velocity = glm::vec3(0);
}

void multiTargetCamera::SetInteractable(bool v) {
    interactable = v;
    startPosition = transform().position();
}

void multiTargetCamera::SetExtent(glm::vec3 minView, glm::vec3 maxView) {
    minPos = minView;
    maxPos = maxView;
}

void multiTargetCamera::AddTarget(pb::GameObject& node) { targets.emplace_back(&node); }

void multiTargetCamera::RemoveTarget(const pb::GameObject& node) {
    const pb::Handle<pb::GameObject> h(&node);
    std::erase_if(targets, [&h](const pb::Handle<pb::GameObject>& t) { return t == h; });
}

bool multiTargetCamera::TargetBounds(glm::vec3& min, glm::vec3& max) const {
    bool any = false;
    for (const auto& t : targets) {
        const pb::GameObject* g = t.Get();
        if (!g) continue;
        const glm::vec3 p = g->transform().position();
        min = any ? glm::min(min, p) : p;
        max = any ? glm::max(max, p) : p;
        any = true;
    }
    return any;
}

float multiTargetCamera::ZoomGoal() const {
    glm::vec3 min(0), max(0);
    const float spread = TargetBounds(min, max) ? max.x - min.x : 0.0f;
    return maxZoom + (minZoom - maxZoom) * pb::Clamp01(spread / zoomLimiter);
}

void multiTargetCamera::LateUpdate() {
    glm::vec3 min(0), max(0);
    if (!interactable || !TargetBounds(min, max)) return;
    const float dt = world().clock().deltaTime();
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 goal(startPosition.x, std::min(std::max(centre.y + offset.y, minPos.y), maxPos.y), startPosition.z);
    transform().SetPosition(SmoothDamp(transform().position(), goal, velocity, smoothTime, dt));
    if (pb::Camera* c = cam.Get()) c->fieldOfView += (ZoomGoal() - c->fieldOfView) * pb::Clamp01(dt);
}

} // namespace game
