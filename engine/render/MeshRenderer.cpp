/*
 * Draws an object's mesh with a material that is shared until someone asks to edit it, at which
 * point the renderer swaps in a copy of its own.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/GameObject.h"

namespace pb {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownsMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        // With no material set, a default one is made, so the dereference below has an object
        // either way.
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::Collect(RenderQueue& queue, const Camera&) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || !material_) return;
    queue.Add(*filter->mesh, *material_, transform().localToWorld(), material_->color, sortingOrder);
}

MeshRenderer* AddMesh(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* filter = object.GetComponent<MeshFilter>();
    // An existing filter is reused and its mesh replaced, whereas a renderer is added on each
    // call.
    if (!filter) filter = object.AddComponent<MeshFilter>();
    filter->SetMesh(std::move(mesh));
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

} // namespace pb
