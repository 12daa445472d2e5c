#pragma once
#include "engine/render/Texture.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pb {

enum class Shading {
    Lit,   ///< soft key light, sky/ground ambient, rim and an optional highlight
    Unlit, ///< colour × texture × vertex colour
    Text,  ///< signed-distance glyphs from a font atlas (3D text)
};

/// How a surface looks. Renderers share one through `sharedMaterial()` or own a copy through
/// `material()`. The colour travels per instance, so objects that differ only in colour still
/// draw together in one call.
struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> mainTexture; ///< "_MainTex"; none means white
    Shading shading = Shading::Lit;
    bool transparent = false; ///< alpha blended, drawn after opaque objects from back to front
    bool additive = false;    ///< adds light (sparkles, glows); implies transparent
    bool doubleSided = false;
    float specular = 0.2f; ///< highlight strength (0: none)
    float shininess = 40.0f;
    float rim = 0.35f;                  ///< fresnel rim strength
    float emission = 0.0f;              ///< 0: fully lit, 1: shows its own colour regardless of light
    glm::vec4 outlineColor{0, 0, 0, 1}; ///< text only
    float outlineWidth = 0.0f;          ///< text only, in glyph-distance units (0..0.45)

    /// Texture by shader name; only "_MainTex" exists.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;

    bool blended() const { return transparent || additive; }
    /// Everything but the colour is equal: the two can share a draw call.
    bool SameState(const Material& other) const;
    size_t StateHash() const;

    static std::shared_ptr<Material> Lit(const glm::vec4& color, std::shared_ptr<Texture> texture = nullptr);
    static std::shared_ptr<Material> Unlit(const glm::vec4& color,
                                           std::shared_ptr<Texture> texture = nullptr);
};

} // namespace pb
