/*
 * Keeps the factories in a function-local static, so a registration made during static
 * initialisation still finds the map built.
 */
#include "engine/anim/StateBehaviour.h"

namespace pb {

std::map<std::string, StateBehaviours::Factory>& StateBehaviours::Factories() {
    static std::map<std::string, Factory> factories;
    return factories;
}

std::unique_ptr<StateBehaviour> StateBehaviours::Create(const std::string& name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

} // namespace pb
