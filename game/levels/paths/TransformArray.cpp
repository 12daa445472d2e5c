#include "game/levels/paths/TransformArray.h"

#include "engine/scene/GameObject.h"

namespace game {

glm::vec3 TransformArray::GetSegmentPoint(int index) const {
    // A corner whose object is gone stands at the origin rather than failing the whole path.
    const pb::GameObject* g = transforms[size_t(index)].Get();
    if (!g) return glm::vec3(0.0f);
    return worldCoord ? g->transform().position() : g->transform().localPosition();
}

} // namespace game
