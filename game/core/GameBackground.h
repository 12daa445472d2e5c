#pragma once
#include <memory>
#include <vector>

namespace pb {
class Texture;
struct Image;
} // namespace pb

namespace game {

/// The level backdrop pictures (the resource "GameBackground"), indexed by a level's
/// background index.
struct GameBackground {
    static constexpr const char* ResourceName = "GameBackground";
    std::vector<std::shared_ptr<pb::Texture>> Texture;

    /// The generated set: soft skies and garden hues, one per background index.
    static std::shared_ptr<GameBackground> Generate();
};

} // namespace game
