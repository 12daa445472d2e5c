/*
 * Grows and edits triangle meshes held as parallel arrays. Both Append forms and Transform share
 * one copying loop, which keeps positions, normals and UVs the same length and fills gaps in the
 * source with defaults. Indices are shifted by the vertex count found before copying.
 */
#include "engine/render/MeshData.h"

namespace pb {

void Bounds::Add(const glm::vec3& p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

uint32_t MeshData::AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    if (!colors.empty()) colors.push_back(glm::vec4(1.0f));
    return uint32_t(positions.size() - 1);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const auto base = uint32_t(positions.size());
    // Keeps normals perpendicular under uneven scale: scaling x by 2 turns (1, 1, 0) into (0.5, 1,
    // 0) before normalizing. The 3x3 part must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    // One colour per vertex or none: a mesh without colours joins as white.
    const bool withColors = hasColors() || other.hasColors();
    // Must run before the loop, while the count still covers just the old vertices; those without
    // a colour become white.
    if (withColors) colors.resize(positions.size(), glm::vec4(1.0f));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        const glm::vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0, 1, 0);
        normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : n);
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : glm::vec2(0.0f));
        if (withColors) colors.push_back(other.hasColors() ? other.colors[i] : glm::vec4(1.0f));
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        // Mirroring reverses the winding, so swapping two corners turns the triangle outward
        // again.
        if (mirrored)
            AddTriangle(base + other.indices[i], base + other.indices[i + 2], base + other.indices[i + 1]);
        else
            AddTriangle(base + other.indices[i], base + other.indices[i + 1], base + other.indices[i + 2]);
    }
}

void MeshData::Append(const MeshData& other, const glm::mat4& transform, const glm::vec4& color) {
    const size_t first = positions.size();
    Append(other, transform);
    // With no colours on either side the first Append leaves the channel empty; white is the
    // neutral start for the multiplication. Vertices before `first` keep their colour.
    if (colors.empty()) colors.assign(positions.size(), glm::vec4(1.0f));
    for (size_t i = first; i < colors.size(); ++i)
        colors[i] *= color;
}

void MeshData::Transform(const glm::mat4& transform) {
    // Built in a second mesh because Append must not read from the arrays it is growing.
    MeshData moved;
    moved.Append(*this, transform);
    *this = std::move(moved);
}

void MeshData::SetColor(const glm::vec4& color) {
    colors.assign(positions.size(), color);
}

void MeshData::RecalculateNormals() {
    // Set aside as the fallback for vertices that end up with a zero sum.
    const std::vector<glm::vec3> previous = std::move(normals);
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3& b = positions[indices[i + 1]];
        const glm::vec3& c = positions[indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a); // length is twice the area: area weighting
        for (int k = 0; k < 3; ++k)
            normals[indices[i + k]] += n;
    }
    for (size_t i = 0; i < normals.size(); ++i) {
        const float len = glm::length(normals[i]);
        // A vertex no triangle uses keeps what it had.
        normals[i] = len > 0 ? normals[i] / len : i < previous.size() ? previous[i] : glm::vec3(0, 1, 0);
    }
}

Bounds MeshData::ComputeBounds() const {
    Bounds b;
    for (const auto& p : positions)
        b.Add(p);
    return b;
}

} // namespace pb
