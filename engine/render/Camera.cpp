/*
 * Turns a camera's transform and lens settings into matrices, pixel rectangles and conversions
 * between screen and world. Enabled cameras join the render system's list, which `Main` searches
 * first, and that system's viewport size sets the pixel size used here. `pixelRect` gives the
 * aspect, the aspect shapes the projection, and both screen conversions use the same matrices, so
 * they undo each other. Matrices are computed afresh on each call, so a changed field takes effect
 * at the next one.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pb {

namespace {
constexpr glm::ivec2 kHeadlessSize{1080, 1920};
} // namespace

Camera* Camera::Main(const World& world) {
    // The render system's list holds every active, enabled camera: with one tagged camera among
    // them the answer needs no walk; with several, the first in the hierarchy wins as always.
    if (const auto* rs = world.GetSystem<RenderSystem>()) {
        Camera* found = nullptr;
        int tagged = 0;
        for (Camera* c : rs->cameras())
            if (c->gameObject().tag() == "MainCamera" && ++tagged == 1) found = c;
        // No tagged camera ends here too, with null. Two or more fall through, because the list's
        // order says nothing about the hierarchy.
        if (tagged <= 1) return found;
    }
    for (GameObject* g : world.FindAllWithTag("MainCamera"))
        if (auto* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::OnEnable() {
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Add(*this);
}

void Camera::OnDisable() {
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Remove(*this);
}

glm::ivec2 Camera::targetSize() const {
    if (const auto* rs = world().GetSystem<RenderSystem>()) return rs->viewportSize();
    return kHeadlessSize;
}

// Rounds both edges instead of the width, so neighbouring viewports meet without a gap: thirds of
// 100 pixels have edges 0, 33, 67, 100. The minimum of 1 keeps `aspect` from dividing by zero.
glm::ivec4 Camera::pixelRect() const {
    const glm::vec2 t = targetSize();
    const glm::ivec2 lo(glm::round(glm::vec2(viewportRect.x, viewportRect.y) * t));
    const glm::ivec2 hi(
        glm::round(glm::vec2(viewportRect.x + viewportRect.w, viewportRect.y + viewportRect.h) * t));
    return {lo.x, lo.y, std::max(1, hi.x - lo.x), std::max(1, hi.y - lo.y)};
}

float Camera::aspect() const {
    const glm::ivec4 r = pixelRect();
    return float(r.z) / float(r.w);
}

glm::mat4 Camera::viewMatrix() const {
    // Scale on the camera's object must not squash the view.
    const Transform& t = transform();
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // Size 5 at 1080×1920 has aspect 0.5625, so the view is 5.625 units wide and 10 high.
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& p) const {
    const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(p, 1.0f);
    // For a perspective camera w is the depth, so it is negative behind the camera and mirrors x
    // and y; the sign of the returned z tells the two cases apart.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::ivec4 r = pixelRect();
    const Transform& t = transform();
    return {float(r.x) + (ndc.x * 0.5f + 0.5f) * float(r.z), float(r.y) + (ndc.y * 0.5f + 0.5f) * float(r.w),
            glm::dot(p - t.position(), t.forward())};
}

Ray Camera::ScreenPointToRay(glm::vec2 s) const {
    const glm::ivec4 r = pixelRect();
    const glm::vec2 ndc((s.x - float(r.x)) / float(r.z) * 2.0f - 1.0f,
                        (s.y - float(r.y)) / float(r.w) * 2.0f - 1.0f);
    const glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // The `_NO` projections put the near plane at depth -1 and the far plane at 1. Dividing by w
    // afterwards undoes the perspective.
    const glm::vec4 n = inv * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 f = inv * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

glm::vec3 Camera::ScreenToWorld(float x, float y, float d) const {
    const Ray ray = ScreenPointToRay({x, y});
    const Transform& t = transform();
    const glm::vec3 fwd = t.forward();
    // `d` is measured along the view direction, not along the slanted ray. With the near plane at
    // 0.3, `d` = 10 and a dot product of 0.8, the ray runs (10 - 0.3) / 0.8 = 12.125 units.
    const float along = (d - glm::dot(ray.origin - t.position(), fwd)) / glm::dot(ray.direction, fwd);
    return ray.GetPoint(along);
}

ViewSetup Camera::MakeView(const Lighting& lighting) const {
    ViewSetup v;
    v.view = viewMatrix();
    v.projection = projectionMatrix();
    v.cameraPosition = transform().position();
    v.viewport = pixelRect();
    v.clear = clearFlags;
    v.clearColor = backgroundColor;
    v.clearColorTop = backgroundTop;
    v.lighting = lighting;
    return v;
}

} // namespace pb
