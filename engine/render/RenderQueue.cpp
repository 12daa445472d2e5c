/*
 * Collects the draw items of one camera, dropping meshes whose bounding sphere lies wholly behind
 * a frustum plane. Begin must come before Add, which relies on its planes and view matrix. Items
 * point to the mesh and material without owning them, so both must outlive the items.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>

namespace pb {

void RenderQueue::Begin(const glm::mat4& view, const glm::mat4& vp) {
    view_ = view;
    items_.clear();
    culled_ = 0;
    // Frustum planes from the rows of the view-projection matrix (inside: dot >= 0).
    const glm::mat4 m = glm::transpose(vp);
    planes_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // Unit normals turn the plane test in Add into a distance that can be compared with a radius.
    for (auto& p : planes_)
        p /= glm::length(glm::vec3(p));
}

void RenderQueue::Add(const Mesh& mesh, const Material& material, const glm::mat4& model,
                      const glm::vec4& color, int sortingOrder) {
    const Bounds& b = mesh.bounds();
    if (b.empty) return;
    const glm::vec3 centre = glm::vec3(model * glm::vec4(b.center(), 1.0f));
    // The largest axis scale keeps the sphere around a stretched mesh: scaling by (1, 3, 1)
    // triples the radius.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float radius = b.radius() * scale;
    for (const auto& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
            ++culled_;
            return;
        }
    DrawItem item;
    item.mesh = &mesh;
    item.material = &material;
    item.model = model;
    item.color = color;
    item.depth = (view_ * glm::vec4(centre, 1.0f)).z;
    item.sortingOrder = sortingOrder;
    item.stateHash = material.StateHash();
    item.mirrored = glm::determinant(glm::mat3(model)) < 0;
    items_.push_back(item);
}

} // namespace pb
