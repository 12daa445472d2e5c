/*
 * Keeps one process-wide map from property name to setter, built on first use; Find returns a
 * pointer into that map, so registering a name again changes what the pointer calls.
 */
#include "engine/anim/AnimPropertyRegistry.h"

namespace pb {

AnimPropertyRegistry& AnimPropertyRegistry::Get() {
    static AnimPropertyRegistry registry;
    return registry;
}

void AnimPropertyRegistry::Register(const std::string& name, Setter setter) {
    setters_.insert_or_assign(name, std::move(setter));
}

const AnimPropertyRegistry::Setter* AnimPropertyRegistry::Find(const std::string& name) const {
    auto it = setters_.find(name);
    return it == setters_.end() ? nullptr : &it->second;
}

} // namespace pb
