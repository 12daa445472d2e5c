#pragma once
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace pb {

/// Holds the mesh its object's MeshRenderer draws.
class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> mesh;

    void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

/// Draws its object's MeshFilter mesh with a material. Renderers sharing a material (and
/// mesh) draw in one instanced call, whatever their colours.
class MeshRenderer : public Renderer {
  public:
    /// The material as shared with other renderers; editing it changes them all.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    /// Uses `m` (shared); any copy of this renderer's own is dropped.
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own material, copied from the shared one on first use, so edits touch
    /// only this object.
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

    void Collect(RenderQueue& queue, const Camera& camera) override;

  private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

/// Adds a MeshFilter and a MeshRenderer to `object` (a common pair in code-built scenes).
MeshRenderer* AddMesh(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

} // namespace pb
