#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace pb {

/// Axis-aligned box; `empty` until a point is added.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool empty = true;

    void Add(const glm::vec3& p);
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    /// Radius of the sphere around the centre that holds the box.
    float radius() const { return glm::length(max - min) * 0.5f; }
};

/// CPU-side triangle mesh. Triangles wind counter-clockwise seen from outside in right-handed
/// terms (cross(b - a, c - a) points outward); the renderer accounts for the scene's left-handed
/// view. UV (0, 0) is the top-left of a texture. `colors` is empty or one per vertex.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    bool hasColors() const { return !colors.empty(); }

    /// Adds a vertex and returns its index (colour white when the mesh has colours).
    uint32_t AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    /// Appends `other` moved by `transform`; normals follow the inverse transpose and a mirroring
    /// transform keeps triangles facing outward.
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    /// Same, with every appended vertex coloured `color` (multiplied with its own colour).
    void Append(const MeshData& other, const glm::mat4& transform, const glm::vec4& color);
    void Transform(const glm::mat4& transform);
    /// Gives every vertex the colour (creating the colour channel).
    void SetColor(const glm::vec4& color);
    /// Smooth normals from the triangles, weighted by area (unused vertices keep theirs).
    void RecalculateNormals();
    Bounds ComputeBounds() const;
};

} // namespace pb
