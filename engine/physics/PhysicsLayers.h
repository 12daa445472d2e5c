#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pb {

/// The 32 named physics layers and which pairs of them collide. A body's layer is its game
/// object's layer; ray casts filter by a mask of layers (bit i = layer i).
class PhysicsLayers {
public:
    static constexpr int kCount = 32;
    /// The layer the game's pins live on.
    static constexpr int kPin = 11;

    PhysicsLayers();

    /// Layer index of a name, or -1 when no layer has it.
    int NameToLayer(std::string_view name) const;
    /// Name of a layer; empty for free or out-of-range layers.
    std::string_view LayerToName(int layer) const;
    void SetName(int layer, std::string name);

    /// Lets layers `a` and `b` collide (and report contacts and triggers) or not; symmetric.
    void SetCollision(int a, int b, bool collide);
    bool Collides(int a, int b) const;
    /// Bit set of the layers that collide with `layer`.
    uint32_t CollisionMask(int layer) const;
    /// Mask of the named layers; unknown names are skipped.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    /// Increases on every change of the collision matrix (bodies then re-pair).
    uint64_t version() const { return version_; }

    /// Maps any int to a valid layer (out-of-range layers count as layer 0).
    static int Clamp(int layer) { return layer >= 0 && layer < kCount ? layer : 0; }

private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> matrix_;
    uint64_t version_ = 0;
};

} // namespace pb
