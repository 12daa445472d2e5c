#include "game/levels/controls/FingerPick.h"

#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/TouchController.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace game::finger {

namespace {

constexpr float kReferenceHeight = 960, kReferenceWidth = 540, kReferenceRadius = 24;
/// Rays around the touch: two rings of eight.
constexpr int kDirections = 8;

/// The control an object is, or belongs to as one of its parts.
GameElement* ControlOnObject(pb::GameObject& g) {
    if (auto* c = g.GetComponent<Pin>()) return c;
    if (auto* c = g.GetComponent<Zaslon>()) return c;
    if (auto* c = g.GetComponent<SwitchHandle>()) return c;
    if (auto* c = g.GetComponent<CircleGate>()) return c;
    if (auto* c = g.GetComponent<CircleRotate>()) return c;
    if (auto* c = g.GetComponent<PlatformHandle>()) return c;
    if (auto* c = g.GetComponent<Magnet>()) return c;
    return nullptr;
}

/// Distance from a point to an oriented box collider (zero inside it).
float DistanceToBox(const pb::BoxCollider& box, glm::vec3 p) {
    const glm::mat4 m = box.transform().localToWorld();
    const glm::vec3 local = glm::vec3(glm::inverse(m) * glm::vec4(p, 1)) - box.center();
    const glm::vec3 half = box.size() * 0.5f;
    const glm::vec3 q = glm::clamp(local, -half, half);
    return glm::distance(glm::vec3(m * glm::vec4(q + box.center(), 1)), p);
}

/// How near a touch at world point `p` lies to what a control is made of (its rod, flap,
/// wings, plate): the solid boxes below its object, else its touch volume's middle.
float Nearness(const pb::GameObject& body, const pb::Collider& volume, glm::vec3 p) {
    std::vector<pb::BoxCollider*> boxes;
    body.GetComponentsInChildren(boxes);
    float best = std::numeric_limits<float>::infinity();
    for (const pb::BoxCollider* b : boxes)
        if (!b->isTrigger() && b->isActiveAndEnabled()) best = std::min(best, DistanceToBox(*b, glm::vec3(p.x, p.y, 0)));
    if (std::isfinite(best)) return best;
    return glm::distance(glm::vec2(volume.transform().position()), glm::vec2(p));
}

/// The control hit first along one ray (other volumes, such as a hint's, let it through),
/// choosing among overlapping volumes the control nearer to where the ray meets the board.
std::optional<Pick> AlongRay(pb::PhysicsWorld& physics, const pb::Camera& camera, glm::vec2 screen) {
    const pb::Ray ray = camera.ScreenPointToRay(screen);
    const auto hits = physics.RayCastAll(ray.origin, ray.direction, camera.farClip);
    // Where the ray crosses the balls' plane: what "near" is measured from.
    const float t = std::abs(ray.direction.z) > 1e-4f ? -ray.origin.z / ray.direction.z : 0.0f;
    const glm::vec3 onBoard = ray.origin + ray.direction * t;
    std::optional<Pick> best;
    float bestNear = std::numeric_limits<float>::infinity();
    for (const pb::RaycastHit& h : hits) {
        if (!h.collider || !h.collider->isActiveAndEnabled()) continue;
        GameElement* control = ControlOf(*h.collider);
        if (!control) {
            // A solid piece in front of every control hides them; triggers do not.
            if (!h.collider->isTrigger() && !best) return std::nullopt;
            continue;
        }
        // A cart's floor is measured with the whole bucket it takes touches for.
        const Vagon* cart = nullptr;
        for (const pb::GameObject* g = &h.collider->gameObject(); g && !cart; g = g->parent()) cart = g->GetComponent<Vagon>();
        const float near = Nearness(cart ? cart->gameObject() : control->gameObject(), *h.collider, onBoard);
        if (!best || near < bestNear) {
            best = Pick{h.collider, control, h.point, 0};
            bestNear = near;
        }
    }
    return best;
}

} // namespace

bool IsTouchControl(GameElement& element) { return ControlOnObject(element.gameObject()) == &element; }

float Radius(glm::vec2 screen) {
    return kReferenceRadius * std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

GameElement* ControlOf(const pb::Collider& collider) {
    for (pb::GameObject* g = &collider.gameObject(); g; g = g->parent()) {
        // A cart takes the touch for its floor, wherever on its body it lands.
        if (auto* cart = g->GetComponent<Vagon>()) return cart->Pin.Get();
        if (GameElement* c = ControlOnObject(*g)) return c;
        if (g->GetComponent<BallGameScene>()) break;
    }
    return nullptr;
}

std::optional<Pick> PickControl(pb::World& world, const pb::Camera& camera, glm::vec2 screen) {
    auto* physics = world.GetSystem<pb::PhysicsWorld>();
    if (!physics) return std::nullopt;
    if (auto p = AlongRay(*physics, camera, screen)) return p;
    const float radius = Radius(glm::vec2(camera.targetSize()));
    for (float r : {radius * 0.5f, radius}) {
        std::optional<Pick> best;
        for (int i = 0; i < kDirections; ++i) {
            const float a = 6.2831853f * float(i) / float(kDirections);
            if (auto p = AlongRay(*physics, camera, screen + r * glm::vec2(std::cos(a), std::sin(a))); p && !best) {
                best = p;
                best->pixels = r;
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

pb::WorldPicker GamePicker() {
    const pb::WorldPicker plain = pb::PhysicsPicker();
    return [plain](pb::World& world, glm::vec2 screen) -> std::optional<pb::WorldPick> {
        BallGameScene* scene = levels::CurrentScene();
        const pb::Camera* camera = scene ? scene->SceneCamera.Get() : nullptr;
        if (camera && scene->gameObject().activeInHierarchy())
            if (auto p = PickControl(world, *camera, screen)) return pb::WorldPick{&p->control->gameObject(), p->point};
        return plain(world, screen);
    };
}

bool DownOnControl(pb::World& world) {
    if (const auto* touches = world.FindComponent<TouchController>())
        for (const auto& pin : touches->pins)
            if (pin) return true;
    const auto* input = world.GetSystem<pb::InputSystem>();
    if (!input) return false;
    for (int id = 0; id < 2; ++id)
        if (const pb::GameObject* g = input->capturedObject(id))
            for (const pb::Transform* t = &g->transform(); t; t = t->parent())
                if (ControlOnObject(const_cast<pb::GameObject&>(t->gameObject()))) return true;
    return false;
}

} // namespace game::finger
