/*
 * Builds a picker that captures only the layer mask and trigger flag. The main camera and physics
 * are looked up on each call, so it follows a change of camera and keeps no pointer into a world.
 */
#include "engine/input/WorldPicker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace pb {

WorldPicker PhysicsPicker(uint32_t layerMask, bool hitTriggers) {
    return [layerMask, hitTriggers](World& world, glm::vec2 screen) -> std::optional<WorldPick> {
        Camera* camera = Camera::Main(world);
        PhysicsWorld* physics = world.GetSystem<PhysicsWorld>();
        // Lacking either one counts as a miss, not an error.
        if (!camera || !physics) return std::nullopt;
        const Ray ray = camera->ScreenPointToRay(screen);
        const auto hit = physics->RayCast(ray.origin, ray.direction, camera->farClip, layerMask, hitTriggers);
        if (!hit || !hit->collider) return std::nullopt;
        return WorldPick{&hit->collider->gameObject(), hit->point};
    };
}

} // namespace pb
