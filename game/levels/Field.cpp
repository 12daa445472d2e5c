#include "game/levels/Field.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "game/levels/Ball.h"
#include "game/levels/hazards/HazardPieces.h"

#include <cmath>

namespace game {

void Field::Init() {
    GameElement::Init();
    boxVolume = gameObject().GetComponent<pb::BoxCollider>();
    if (auto* box = boxVolume.Get()) box->SetSize(glm::vec3(Rect.y, 1, 1));
}

bool Field::IsObjectInField(const pb::Transform& node) const {
    const glm::vec3 p = node.position();
    const glm::vec3 c = transform().position();
    return std::abs(p.x - c.x) <= Rect.x / 2 && std::abs(p.y - c.y) <= Rect.y / 2;
}

void Field::OnTriggerEnter(pb::Collider& other) {
    if (Ball* ball = BallOf(other)) ball->DestroyBall(DestroySource::None);
    // Water, lava and bombs that leave the board would otherwise fall for the rest of the level.
    DropHazardPiece(other);
}

} // namespace game
