#pragma once
#include <memory>
#include <string>
#include <vector>

namespace pb {
struct Material;
class Texture;
} // namespace pb

namespace game {

/// The looks and sizes of every ball: plain colours (each with its own pattern, so players
/// who cannot tell the hues apart still tell the balls apart), skins, their icons and the
/// scale factor of each BallSize.
struct BallsScheme {
    std::vector<std::shared_ptr<pb::Material>> Materials;
    std::vector<std::shared_ptr<pb::Material>> Skins;
    std::vector<std::shared_ptr<pb::Texture>> SkinIcons;
    std::vector<float> BallSizes;

    /// Builds the scheme from its content file (content/data/BallsScheme.json); patterns are
    /// drawn by code. Throws pb::DataError naming the file and the entry on bad data.
    static std::shared_ptr<BallsScheme> Load(const std::string& path);
    /// One plain colour, no skins and the usual sizes: what the balls wear when the file fails.
    static std::shared_ptr<BallsScheme> Plain();
};

/// The resource name the controller loads at start-up.
inline constexpr const char* kBallsSchemeResource = "BallsScheme";

} // namespace game
