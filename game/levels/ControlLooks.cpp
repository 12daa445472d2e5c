/*
 * Draws hints on parts that can move: a ghost, a dotted arc and an arrowhead for a tap's swing,
 * and a small repeated motion for idle parts. SwingGhost makes its pieces once in Start as
 * children of its own object, not of the pivot, so they stay put while the part turns. Its
 * LateUpdate reads the pivot's angle each frame, hides the pieces during a swing and places them
 * anew when the part settles at the other end. IdleBob works out its position from the world's
 * clock and the home position saved in Start.
 */
#include "game/levels/ControlLooks.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/Switch.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {

// The arc is cut into five steps but gets four dots; its two ends stay free, so the same dots
// serve the swing out and the swing back.
constexpr int kArcDots = 5;

std::shared_ptr<pb::Material> HintMaterial(glm::vec4 color) {
    auto m = pb::Material::Unlit(color);
    m->transparent = true;
    return m;
}

} // namespace

// A turn by θ about z has z = sin(θ/2) and w = cos(θ/2), so twice their arc tangent gives θ back.
// A turn about another axis as well would give a wrong angle.
float SwingGhost::AngleOf(const glm::quat& q) { return glm::degrees(2.0f * std::atan2(q.z, q.w)); }

void SwingGhost::Start() {
    if (angle == 0)
        if (const Switch* s = gameObject().GetComponent<Switch>()) angle = s->rotatingAngle;
    // A round gate's wings swing as far as the gate says, the way `angle` points.
    if (const CircleGate* gate = gameObject().GetComponent<CircleGate>())
        angle = angle < 0 ? -gate->openAngle : gate->openAngle;
    const pb::GameObject* p = pivot.Get();
    if (!p || angle == 0) return;
    const glm::vec3 at = p->transform().localPosition() + glm::vec3(0, 0, -0.05f);
    pb::World& w = world();
    // The copy of the part, turned with its holder.
    pb::GameObject* ghost = w.CreateObject("SwingGhost", &gameObject());
    ghost->transform().SetLocalPosition(at);
    pb::GameObject* bar = w.CreateObject("Copy", ghost);
    // The bar sits half its length from its holder, so turning the holder swings it about the
    // pivot, as the real part does.
    bar->transform().SetLocalPosition(glm::vec3(reach * 0.5f, 0, 0));
    pb::AddMesh(*bar, pb::MakeMesh(pb::meshgen::RoundedBox(glm::vec3(std::abs(reach), width, 0.1f), width * 0.45f, 3)),
                HintMaterial(color));
    ghost_ = ghost;
    // The arc the tip sweeps, drawn as dots a little inside the tip.
    pb::GameObject* arc = w.CreateObject("SwingArc", &gameObject());
    arc->transform().SetLocalPosition(at);
    pb::MeshData dots;
    // `r` has lost the sign of `reach`, so a part pointing to -x starts its arc at 180°. With
    // reach -1.6 and angle 60 the dots stand at 192°, 204°, 216° and 228°.
    const float r = std::abs(reach) * 0.82f, dir = reach < 0 ? 180.0f : 0.0f;
    for (int i = 1; i < kArcDots; ++i) {
        const float a = glm::radians(dir + angle * float(i) / float(kArcDots));
        dots.Append(pb::meshgen::Sphere(0.055f, 8, 6), glm::translate(glm::mat4(1), glm::vec3(r * std::cos(a), r * std::sin(a), 0)));
    }
    pb::AddMesh(*arc, pb::MakeMesh(std::move(dots)), HintMaterial(arcColor));
    arc_ = arc;
    pb::GameObject* head = w.CreateObject("SwingHead", &gameObject());
    pb::AddMesh(*head, pb::MakeMesh(pb::meshgen::Cone(0.13f, 0.26f, 12)), HintMaterial(arcColor));
    head_ = head;
}

void SwingGhost::Place(float from, float to) {
    const pb::GameObject* p = pivot.Get();
    pb::GameObject* ghost = ghost_.Get();
    pb::GameObject* head = head_.Get();
    if (!p || !ghost || !head) return;
    // `dir` is not added here, because the bar's offset already carries the sign of `reach`.
    ghost->transform().SetLocalRotation(pb::EulerToQuat({0, 0, to}));
    // The arrowhead stands at the end of the sweep, pointing on along it.
    const float r = std::abs(reach) * 0.82f, dir = reach < 0 ? 180.0f : 0.0f;
    const float end = glm::radians(dir + to);
    const glm::vec3 at = p->transform().localPosition() + glm::vec3(r * std::cos(end), r * std::sin(end), -0.05f);
    head->transform().SetLocalPosition(at);
    // The cone points along its +y: turn it along the way the tip travels.
    const float travel = to > from ? 1.0f : -1.0f;
    // At angle θ an anticlockwise tip moves towards θ + 90°, which is where +y points after a turn
    // by θ. The way back needs the extra half turn.
    head->transform().SetLocalRotation(pb::EulerToQuat({0, 0, dir + to + (travel > 0 ? 0.0f : 180.0f)}));
}

void SwingGhost::LateUpdate() {
    const pb::GameObject* p = pivot.Get();
    if (!p || !ghost_ || angle == 0) return;
    const float now = AngleOf(p->transform().localRotation());
    const bool atRest = std::abs(now) < 1.0f, atSwung = std::abs(now - angle) < 1.0f;
    const bool still = atRest || atSwung;
    for (const auto& h : {ghost_, arc_, head_})
        if (pb::GameObject* g = h.Get(); g && g->activeSelf() != still) g->SetActive(still);
    if (!still) return;
    const float target = atRest ? angle : 0.0f;
    // `shownTarget_` starts at a value no swing reaches, so the first still frame places the
    // pieces; after that they move only when the target changes.
    if (target == shownTarget_) return;
    shownTarget_ = target;
    Place(atRest ? 0.0f : angle, target);
}

void IdleBob::Start() { home_ = transform().localPosition(); }

void IdleBob::LateUpdate() {
    const float t = float(world().clock().time());
    const float phase = t / std::max(period, 0.05f);
    // The sweep maps each period's fraction from 0..1 to -1..1, so a phase of 2.25 gives -0.5, and
    // jumps back at the period's end.
    const float s = sweep ? 2.0f * (phase - std::floor(phase)) - 1.0f : std::sin(phase * 6.2831853f);
    transform().SetLocalPosition(home_ + axis * (amplitude * s));
}

} // namespace game
