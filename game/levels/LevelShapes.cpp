/*
 * Builds the meshes and sizes the colliders of walls and pins once, when they awake, from the
 * lengths given as data. Both kinds go through CachedMesh, which holds weak references: a mesh
 * lives while someone uses it and is built again on the next request after that. PinShape also
 * subscribes to its Pin's open event and drops that subscription when destroyed.
 */
#include "game/levels/LevelShapes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/levels/controls/Pin.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <utility>

namespace game {

namespace {

constexpr float kGlassDepth = 0.7f;
constexpr float kRodRadius = 0.12f;
constexpr float kRodOverhang = 0.35f;

// Walls and rods of equal size share one mesh, so they draw together.
std::shared_ptr<pb::Mesh> CachedMesh(std::map<std::pair<int, int>, std::weak_ptr<pb::Mesh>>& cache, glm::vec2 key,
                                     const std::function<pb::MeshData()>& make) {
    // Sizes are keyed in thousandths, cut towards zero: 2.5 by 0.25 becomes (2500, 250).
    const auto k = std::make_pair(int(key.x * 1000), int(key.y * 1000));
    if (auto m = cache[k].lock()) return m;
    auto m = pb::MakeMesh(make());
    cache[k] = m;
    return m;
}

void SetMesh(pb::GameObject& g, std::shared_ptr<pb::Mesh> mesh) {
    if (auto* f = g.GetComponent<pb::MeshFilter>()) f->SetMesh(std::move(mesh));
}

} // namespace

void GlassWall::Awake() {
    static std::map<std::pair<int, int>, std::weak_ptr<pb::Mesh>> meshes;
    // The box covers only the part between the round ends: size (3, 0.5) gives a box 2.5 long and
    // spheres of radius 0.25 at x = ±1.25, so the volume still spans 3. The 0.01 floor keeps the
    // box from vanishing when the wall is no longer than it is thick.
    const float straight = std::max(size.x - size.y, 0.01f);
    if (auto* box = gameObject().GetComponent<pb::BoxCollider>()) box->SetSize(glm::vec3(straight, size.y, depth));
    float side = -1;
    for (pb::GameObject* end : {endA.Get(), endB.Get()}) {
        if (end) {
            end->transform().SetLocalPosition(glm::vec3(side * straight / 2, 0, 0));
            if (auto* sphere = end->GetComponent<pb::SphereCollider>()) sphere->SetRadius(size.y / 2);
        }
        // Flips even for a missing end, so endB stays on the +x side.
        side = -side;
    }
    const glm::vec2 s = size;
    SetMesh(gameObject(), CachedMesh(meshes, s, [s] {
                return pb::meshgen::RoundedBox(glm::vec3(s, kGlassDepth), std::min(s.x, s.y) * 0.45f, 3);
            }));
}

void GlassWall::DrawShortened(float cut, bool atPositiveEnd) {
    const float length = std::max(size.x - cut, size.y);
    // Moves the mesh by half of what was cut, so the other end stays put: length 4 with cut 1 at
    // the +x end spans -2 to 1.
    const float shift = (size.x - length) * 0.5f * (atPositiveEnd ? -1.0f : 1.0f);
    pb::MeshData data = pb::meshgen::RoundedBox(glm::vec3(length, size.y, kGlassDepth), std::min(length, size.y) * 0.45f, 3);
    data.Transform(glm::translate(glm::mat4(1), glm::vec3(shift, 0, 0)));
    SetMesh(gameObject(), pb::MakeMesh(std::move(data)));
}

void PinShape::Awake() {
    // Kept apart from the walls' map, as a rod and a wall could have equal keys but differ in
    // shape.
    static std::map<std::pair<int, int>, std::weak_ptr<pb::Mesh>> meshes;
    Pin* pin = gameObject().GetComponent<Pin>();
    if (!pin) return;
    const float half = pin->pinLenght / 2;
    if (auto* l = pin->Loop1.Get()) l->transform().SetLocalPosition(glm::vec3(-half, 0, 0));
    if (auto* l = pin->Loop2.Get()) l->transform().SetLocalPosition(glm::vec3(half, 0, 0));
    const float rodLength = pin->pinLenght + 2 * kRodOverhang;
    if (auto* touch = gameObject().GetComponent<pb::BoxCollider>())
        touch->SetSize(glm::vec3(rodLength + 0.6f, 1.1f, 2.6f));
    if (pb::GameObject* r = rod.Get()) {
        if (auto* box = r->GetComponent<pb::BoxCollider>()) box->SetSize(glm::vec3(rodLength, 2 * kRodRadius, 1.2f));
        SetMesh(*r, CachedMesh(meshes, glm::vec2(rodLength, kRodRadius), [rodLength] {
                    pb::MeshData m = pb::meshgen::Capsule(kRodRadius, rodLength, 16, 4);
                    // The capsule stands along y; the rod lies along x.
                    m.Transform(glm::mat4(glm::vec4(0, -1, 0, 0), glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, 1, 0),
                                          glm::vec4(0, 0, 0, 1)));
                    return m;
                }));
    }
    if (pb::GameObject* h = handle.Get()) h->transform().SetLocalPosition(glm::vec3(half + kRodOverhang + 0.22f, 0, 0));
    // The callback holds a handle and looks it up when the pin opens, so a collider gone by then
    // is skipped.
    pb::Handle<pb::BoxCollider> touchArea(gameObject().GetComponent<pb::BoxCollider>());
    pin->OnPinOpen.Subscribe([touchArea] {
        if (auto* area = touchArea.Get()) area->SetEnabled(false);
    }, this);
}

void PinShape::OnDestroy() {
    if (Pin* pin = gameObject().GetComponent<Pin>()) pin->OnPinOpen.UnsubscribeOwner(this);
}

} // namespace game
