/*
 * Keeps a table of layer names and one 32-bit row per layer, where bit b of row a says that a and
 * b collide. Writes with an index outside 0..31 are ignored, while matrix reads clamp such an
 * index to layer 0.
 */
#include "engine/physics/PhysicsLayers.h"

namespace pb {

PhysicsLayers::PhysicsLayers() {
    matrix_.fill(~0u);
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    names_[8] = "Bomb";
    names_[9] = "Obstacle";
    names_[10] = "Blocks";
    names_[kPin] = "Pin";
    names_[12] = "Constant";
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first free
    // one.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

std::string_view PhysicsLayers::LayerToName(int layer) const {
    if (layer < 0 || layer >= kCount) return {};
    return names_[layer];
}

void PhysicsLayers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    names_[layer] = std::move(name);
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    // Leaves version_ alone when nothing changes, which spares the bodies a re-pairing.
    if (Collides(a, b) == collide) return;
    if (collide) {
        // Both rows change together, so Collides(a, b) equals Collides(b, a).
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
    ++version_;
}

bool PhysicsLayers::Collides(int a, int b) const {
    return (matrix_[Clamp(a)] >> Clamp(b)) & 1u;
}

uint32_t PhysicsLayers::CollisionMask(int layer) const { return matrix_[Clamp(layer)]; }

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

} // namespace pb
