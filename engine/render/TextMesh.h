#pragma once
#include "engine/core/Translate.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace pb {

/// Text in the world, in its object's xy plane, read from the camera's side (-z). Aligned
/// about the object's position; rebuilt only when something that shapes it changes.
class TextMesh : public Renderer {
  public:
    /// The English source text; the player sees its translation unless `translate` is off.
    std::string text;
    bool translate = true;
    float size = 1.0f; ///< em size in world units
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    glm::vec4 color{1.0f};
    bool bold = false;
    float outlineWidth = 0.0f; ///< fraction of the size (0.05 is a clear outline)
    glm::vec4 outlineColor{0, 0, 0, 1};
    float wrapWidth = 0.0f; ///< world units; 0 never wraps
    float lineSpacing = 1.0f;

    void SetText(std::string t) { text = std::move(t); }
    /// Extent of the laid-out text in world units (before the object's scale).
    glm::vec2 textSize();
    void Collect(RenderQueue& queue, const Camera& camera) override;

  private:
    void Rebuild();

    struct Shape {
        std::string text;
        float size = 0, wrapWidth = 0, lineSpacing = 0;
        HAlign align{};
        VAlign valign{};
        bool bold = false;
        bool operator==(const Shape&) const = default;
    };
    ShownText shown_;
    Shape built_;
    bool hasBuilt_ = false;
    std::shared_ptr<Mesh> mesh_;
    Material material_;
    glm::vec2 textSize_{0.0f};
};

} // namespace pb
