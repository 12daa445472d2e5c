/*
 * Both overloads end in the SceneLoader of the given world; the path overload first wraps its
 * string in a TemplateRef.
 */
#include "engine/data/Templates.h"

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"

namespace pb {

GameObject* Instantiate(World& world, const TemplateRef& ref, GameObject* parent, glm::vec3 position,
                        glm::quat rotation) {
    // Only a DataError becomes a null result; an exception of another type passes through to the
    // caller.
    try {
        return SceneLoader::For(world).InstantiateOrThrow(world, ref, parent, position, rotation);
    } catch (const DataError& e) {
        log::Error("{}", e.what());
        return nullptr;
    }
}

GameObject* Instantiate(World& world, const std::string& path, GameObject* parent, glm::vec3 position,
                        glm::quat rotation) {
    return Instantiate(world, TemplateRef(path), parent, position, rotation);
}

} // namespace pb
