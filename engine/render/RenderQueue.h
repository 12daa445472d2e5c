#pragma once
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <array>
#include <vector>

namespace pb {

/// One object to draw for one camera.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    float depth = 0; ///< distance along the camera's view
    int sortingOrder = 0;
    size_t stateHash = 0;
    bool mirrored = false;
};

/// What the renderers hand over for one camera. Objects outside the camera's view are dropped
/// here, by their bounding spheres.
class RenderQueue {
  public:
    /// Starts a camera's queue: `viewProjection` culls and `view` gives the depth.
    void Begin(const glm::mat4& view, const glm::mat4& viewProjection);
    /// Queues the mesh with `material`; `color` is usually the material's.
    void Add(const Mesh& mesh, const Material& material, const glm::mat4& model, const glm::vec4& color,
             int sortingOrder = 0);
    /// The camera's view (world to camera), for renderers that face the camera.
    const glm::mat4& view() const { return view_; }
    const std::vector<DrawItem>& items() const { return items_; }
    std::vector<DrawItem>& items() { return items_; }
    size_t culled() const { return culled_; }

  private:
    glm::mat4 view_{1.0f};
    std::array<glm::vec4, 6> planes_{};
    std::vector<DrawItem> items_;
    size_t culled_ = 0;
};

} // namespace pb
