#pragma once
#include <glm/glm.hpp>
#include <string>

namespace pb {
class UiImage;
}

namespace game {

/// A picture of the UI: a sprite ("rounded", "circle" or a named texture) with its tint, and
/// an optional glyph written into the image's first text child (icons drawn from the font).
struct Picture {
    std::string sprite = "rounded";
    glm::vec4 color{1.0f};
    std::string glyph;

    void ApplyTo(pb::UiImage& image) const;
};

} // namespace game
