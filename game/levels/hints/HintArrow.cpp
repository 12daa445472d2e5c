#include "game/levels/hints/HintArrow.h"

#include "engine/scene/GameObject.h"
#include "game/levels/hints/HintHand.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

constexpr float kHeadLength = 0.5f;
constexpr float kShaftLength = 1.0f; // the shaft mesh's own length
constexpr float kOutline = 0.09f;    // how far the outline stands out around the arrow
/// The outline sits this much farther from the viewer, deeper than the parts are thick.
constexpr float kBehind = 0.15f;

} // namespace

void HintArrow::Place(const HintMove* m) {
    const glm::vec3 d = m ? m->to - m->from : glm::vec3(0.0f);
    const float length = glm::length(glm::vec2(d));
    const bool on = m && m->drag && length > kHeadLength;
    if (gameObject().activeSelf() != on) gameObject().SetActive(on);
    if (!on) return;
    const glm::vec2 dir = glm::vec2(d) / length;
    // The meshes point along +y; turned about z onto the drag.
    const glm::quat turn = glm::angleAxis(std::atan2(dir.y, dir.x) - glm::half_pi<float>(), glm::vec3(0, 0, 1));
    const float shaftLength = length - kHeadLength;
    const glm::vec3 start(m->from.x, m->from.y, HintHand::kDepth + 0.05f);
    const glm::vec3 mid = start + glm::vec3(dir * (shaftLength * 0.5f), 0);
    const glm::vec3 tip = start + glm::vec3(dir * (shaftLength + kHeadLength * 0.5f), 0);
    const glm::vec3 back(0, 0, kBehind);
    if (pb::GameObject* s = shaft.Get()) {
        s->transform().SetPositionAndRotation(mid, turn);
        s->transform().SetLocalScale(glm::vec3(1, shaftLength / kShaftLength, 1));
    }
    if (pb::GameObject* s = shaftOutline.Get()) {
        s->transform().SetPositionAndRotation(mid + back, turn);
        s->transform().SetLocalScale(glm::vec3(1, (shaftLength + 2 * kOutline) / kShaftLength, 1));
    }
    if (pb::GameObject* h = head.Get()) h->transform().SetPositionAndRotation(tip, turn);
    if (pb::GameObject* h = headOutline.Get())
        h->transform().SetPositionAndRotation(tip + back + glm::vec3(dir * (kOutline * 0.3f), 0), turn);
}

} // namespace game
