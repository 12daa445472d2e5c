/*
 * Instantiates the template stored at the effect's index; Effects must be filled far enough to
 * contain it.
 */
#include "game/core/EffectsManager.h"

#include "engine/data/Templates.h"
#include "engine/scene/World.h"

namespace game {

pb::GameObject* EffectsManager::Play(EffectsCollection effect, glm::vec3 pos, pb::GameObject* parent) {
    return pb::Instantiate(world(), Effects[static_cast<size_t>(effect)], parent, pos);
}

} // namespace game
