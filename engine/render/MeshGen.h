#pragma once
#include "engine/render/MeshData.h"

#include <vector>

/// Procedural meshes, centred on the origin unless told otherwise. Round shapes stand along +y;
/// flat shapes that face the camera face -z (the scene camera looks along +z).
namespace pb::meshgen {

MeshData Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
MeshData Box(const glm::vec3& size = glm::vec3(1.0f));
/// Box with edges and corners rounded by `radius` (clamped to half the smallest side).
MeshData RoundedBox(const glm::vec3& size, float radius, int segments = 4);
MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32, bool caps = true);
/// `height` is the total length, hemispherical ends included.
MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
/// Ring around the y axis (lying in the xz plane).
MeshData Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int majorSegments = 48,
               int minorSegments = 16);
/// Base at y = -height/2, apex at +height/2.
MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 32, bool cap = true);
/// Ground plane in xz facing +y.
MeshData Plane(const glm::vec2& size = glm::vec2(10.0f), int subdivisions = 1);
/// Quad in xy facing -z (the camera).
MeshData Quad(const glm::vec2& size = glm::vec2(1.0f));

/// Surface of revolution around y. `profile` holds (radius, height) points walked with the solid
/// on the left (for a pot: bottom centre, out along the base, up the outer wall, over the lip,
/// down the inner wall, in to the inner centre). Corners sharper than `creaseDegrees` stay hard.
/// Points at radius 0 close the surface there.
MeshData Lathe(const std::vector<glm::vec2>& profile, int segments = 32, float creaseDegrees = 40.0f);

/// A flower petal: grows from the origin along +y, faces -z, two-sided.
struct PetalDef {
    float length = 1.0f;
    float width = 0.5f;
    /// Curl along the length, toward the viewer (-z); 1 bends the tip by about 90 degrees.
    float bend = 0.3f;
    /// Cupping across the width (edges come toward the viewer).
    float cup = 0.25f;
    /// Where the petal is widest, 0..1 of its length.
    float widest = 0.6f;
    /// 0 gives a pointed tip, 1 a round one.
    float roundTip = 0.6f;
    float thickness = 0.01f;
    int lengthSegments = 10;
    int widthSegments = 6;
    glm::vec4 baseColor{1.0f};
    glm::vec4 tipColor{1.0f};
};
MeshData Petal(const PetalDef& def = {});

/// A leaf: pointed, folded along its midrib, grows along +y, faces -z, two-sided.
struct LeafDef {
    float length = 1.0f;
    float width = 0.4f;
    float bend = 0.25f;
    /// V-fold along the midrib (the halves come toward the viewer).
    float fold = 0.2f;
    float thickness = 0.01f;
    int lengthSegments = 10;
    int widthSegments = 4;
    glm::vec4 baseColor{1.0f};
    glm::vec4 tipColor{1.0f};
};
MeshData Leaf(const LeafDef& def = {});

} // namespace pb::meshgen
