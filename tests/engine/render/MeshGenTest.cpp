/*
 * Runs the mesh generators through one table of shapes and checks what they have in common: valid
 * indices, unit normals, outward winding, closed surfaces and stated size. Generators takes the
 * whole table, while SizedGenerators takes only the entries with a known bounding box. Closedness
 * is judged on welded positions, because seams repeat a position with different normals or texture
 * coordinates. The tests at the end cover single shapes and the MeshData operations that merge,
 * transform and recompute normals.
 */
#include "engine/render/MeshGen.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace pb {
namespace {

// Positions welded on a fine grid, so seams and poles count as one vertex.
std::vector<uint32_t> Weld(const MeshData& m) {
    // Maps each grid cell to an id. The cells are 1e-4 wide, so x values of 0.5 and 0.50001 both
    // round to 5000 and count as the same.
    std::map<std::tuple<long, long, long>, uint32_t> ids;
    std::vector<uint32_t> out;
    for (const auto& p : m.positions) {
        const auto key =
            std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // A new position gets the next free id, while emplace leaves a known one alone and returns
        // the id it already has. The result holds one id per vertex, in vertex order.
        out.push_back(ids.emplace(key, uint32_t(ids.size())).first->second);
    }
    return out;
}

// A closed, consistently wound surface: every directed edge meets its reverse exactly once.
std::string ClosedProblem(const MeshData& m) {
    // Returns an empty string for a closed surface, or else the first problem found, so a failing
    // test prints the reason.
    const auto w = Weld(m);
    // A triangle (0, 1, 2) adds the edges 0 to 1, 1 to 2 and 2 to 0. The neighbour across the
    // first edge must run 1 to 0 if it is wound the same way.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{w[m.indices[i + k]], w[m.indices[i + (k + 1) % 3]]}];
    for (const auto& [e, n] : edges) {
        // Two uses in one direction mean that neighbours are wound against each other or that more
        // than two triangles meet at the edge.
        if (n != 1) return "edge used " + std::to_string(n) + " times in one direction";
        // Looking for the reverse is enough here, since its own count is checked when the loop
        // reaches it.
        if (!edges.count({e.second, e.first})) return "open edge";
    }
    return "";
}

struct Case {
    const char* name;
    std::function<MeshData()> make;
    bool closed;
    glm::vec3 size; // expected bounding box (negative: free-form)
    glm::vec3 centre{0.0f};
};

const std::vector<Case>& Cases() {
    // Sizes are full extents. The torus, for instance, is 2 * (0.5 + 0.15) = 1.3 wide and 2 * 0.15
    // = 0.3 high.
    static const std::vector<Case> cases = {
        {"sphere", [] { return meshgen::Sphere(0.5f, 24, 12); }, true, glm::vec3(1.0f)},
        {"box",
         [] {
             return meshgen::Box({1, 2, 3});
         },
         true,
         {1, 2, 3}},
        {"rounded box",
         [] {
             return meshgen::RoundedBox({2, 1, 1.5f}, 0.25f, 4);
         },
         true,
         {2, 1, 1.5f}},
        {"rounded box at full radius",
         [] {
             return meshgen::RoundedBox({1, 1, 1}, 0.5f, 3);
         },
         true,
         {1, 1, 1}},
        {"cylinder", [] { return meshgen::Cylinder(0.5f, 2, 20); }, true, {1, 2, 1}},
        {"open cylinder", [] { return meshgen::Cylinder(0.5f, 2, 20, false); }, false, {1, 2, 1}},
        {"capsule", [] { return meshgen::Capsule(0.5f, 2, 16, 6); }, true, {1, 2, 1}},
        {"torus", [] { return meshgen::Torus(0.5f, 0.15f, 32, 12); }, true, {1.3f, 0.3f, 1.3f}},
        {"cone", [] { return meshgen::Cone(0.5f, 1, 24); }, true, {1, 1, 1}},
        {"plane",
         [] {
             return meshgen::Plane({4, 2}, 3);
         },
         false,
         {4, 0, 2}},
        {"quad",
         [] {
             return meshgen::Quad({2, 1});
         },
         false,
         {2, 1, 0}},
        {"pot lathe",
         [] {
             // The profile lists radius and height. It goes up the outside, over the rim and down
             // the inside, and starts and ends at radius 0, which closes the surface. The largest
             // radius of 0.7 gives the width of 1.4.
             return meshgen::Lathe({{0, 0}, {0.5f, 0}, {0.7f, 1}, {0.6f, 1}, {0.4f, 0.2f}, {0, 0.2f}}, 24);
         },
         true,
         {1.4f, 1, 1.4f},
         {0, 0.5f, 0}},
        {"petal", [] { return meshgen::Petal(); }, false, glm::vec3(-1)},
        {"leaf", [] { return meshgen::Leaf(); }, false, glm::vec3(-1)},
    };
    return cases;
}

class Generators : public ::testing::TestWithParam<Case> {};

TEST_P(Generators, AreWellFormed) {
    const MeshData m = GetParam().make();
    ASSERT_GT(m.triangleCount(), 0u);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.vertexCount());
    ASSERT_EQ(m.uvs.size(), m.vertexCount());
    for (uint32_t i : m.indices)
        ASSERT_LT(i, m.vertexCount());
    for (const auto& n : m.normals)
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (const auto& uv : m.uvs) {
        ASSERT_GE(uv.x, -1e-5f);
        ASSERT_LE(uv.x, 1 + 1e-5f);
        ASSERT_GE(uv.y, -1e-5f);
        ASSERT_LE(uv.y, 1 + 1e-5f);
    }
}

TEST_P(Generators, WindOutwardAlongTheirNormals) {
    const MeshData m = GetParam().make();
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        // A triangle without area would also fail the winding check below, so it is caught first
        // with its own message.
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
        // On smooth shapes a vertex normal differs from the face normal, so the three are summed
        // and only the side they point to is compared.
        const glm::vec3 n =
            m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << i / 3 << " faces against its normals";
    }
}

TEST_P(Generators, AreClosedWhereTheyShouldBe) {
    const MeshData m = GetParam().make();
    // Open shapes must report a problem, so a wrong flag in the table fails in either direction.
    if (GetParam().closed)
        EXPECT_EQ(ClosedProblem(m), "");
    else
        EXPECT_NE(ClosedProblem(m), "");
}

class SizedGenerators : public ::testing::TestWithParam<Case> {};

TEST_P(SizedGenerators, FillTheirStatedSize) {
    const Bounds b = GetParam().make().ComputeBounds();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.size()[k], GetParam().size[k], 0.02f) << "axis " << k;
        EXPECT_NEAR(b.center()[k], GetParam().centre[k], 0.02f) << "axis " << k;
    }
}

// Leaves out the free-form shapes, which the table marks with a negative size because they have no
// stated box.
std::vector<Case> Sized() {
    std::vector<Case> out;
    for (const Case& c : Cases())
        if (c.size.x >= 0) out.push_back(c);
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    // GoogleTest accepts only letters, digits and underscores here, so "rounded box" becomes
    // "rounded_box". The cast matters because isalnum is undefined for negative char values.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// GoogleTest finds this through the namespace of Case, so it has to stay beside the struct.
// Without it, failures would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(MeshGen, Generators, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(MeshGen, SizedGenerators, ::testing::ValuesIn(Sized()), CaseName);

TEST(MeshGen, RoundShapesKeepTheirRadius) {
    for (const auto& p : meshgen::Sphere(0.75f, 16, 8).positions)
        ASSERT_NEAR(glm::length(p), 0.75f, 1e-5f);
    // Every rounded-box vertex lies on the rounded surface: within `radius` of the inner box.
    const glm::vec3 inner(0.75f, 0.25f, 0.5f);
    const MeshData rb = meshgen::RoundedBox({2, 1, 1.5f}, 0.25f, 4);
    for (size_t i = 0; i < rb.vertexCount(); ++i) {
        const glm::vec3 p = rb.positions[i];
        // The clamp finds the nearest point of the inner box; a vertex on a face, edge or corner
        // alike must be exactly one radius away from it.
        ASSERT_NEAR(glm::length(p - glm::clamp(p, -inner, inner)), 0.25f, 1e-4f);
    }
}

TEST(MeshGen, PetalFacesTheCameraAndBendsTowardIt) {
    meshgen::PetalDef def;
    def.bend = 0.6f;
    def.baseColor = glm::vec4(1, 0, 0, 1);
    def.tipColor = glm::vec4(0, 0, 1, 1);
    const MeshData petal = meshgen::Petal(def);
    const size_t half = petal.vertexCount() / 2; // front first, then the back copy
    // The tip starts below the petal, so the first vertex higher than y -1 replaces it and the
    // highest one wins.
    glm::vec3 frontNormal(0.0f), tip(0, -1, 0);
    for (size_t i = 0; i < half; ++i) {
        frontNormal += petal.normals[i];
        if (petal.positions[i].y > tip.y) tip = petal.positions[i];
    }
    EXPECT_LT(frontNormal.z, 0.0f) << "the front faces -z, toward the scene camera";
    EXPECT_LT(tip.z, -0.1f) << "the bend brings the tip toward the viewer";
    // Bending lowers the tip a little from the full length, so the tolerance is wide.
    EXPECT_NEAR(tip.y, def.length, 0.35f);
    ASSERT_EQ(petal.colors.size(), petal.vertexCount());
    // Base red, tip blue.
    const auto [lo, hi] = std::minmax_element(petal.positions.begin(), petal.positions.begin() + long(half),
                                              [](auto& a, auto& b) { return a.y < b.y; });
    // Colours are stored per vertex, so the offset of the lowest or highest position is also the
    // index of its colour.
    EXPECT_GT(petal.colors[size_t(lo - petal.positions.begin())].r, 0.9f);
    EXPECT_GT(petal.colors[size_t(hi - petal.positions.begin())].b, 0.9f);
}

TEST(MeshData, AppendMovesNormalsAndColoursWithTheTransform) {
    MeshData merged;
    merged.Append(meshgen::Box(glm::vec3(1.0f)));
    // The scale applies first and the move second, so the sphere's right edge ends at 0.5 * 2 + 5
    // = 6.
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), {5, 0, 0}), {2, 1, 1});
    merged.Append(meshgen::Sphere(0.5f, 12, 6), m, glm::vec4(1, 0, 0, 1));
    const size_t boxVerts = meshgen::Box(glm::vec3(1.0f)).vertexCount();
    ASSERT_EQ(merged.colors.size(), merged.vertexCount()) << "a coloured part gives the whole mesh colours";
    EXPECT_EQ(merged.colors.front(), glm::vec4(1.0f)) << "the uncoloured box stays white";
    EXPECT_EQ(merged.colors.back(), glm::vec4(1, 0, 0, 1));
    const Bounds b = merged.ComputeBounds();
    EXPECT_NEAR(b.max.x, 6.0f, 1e-4f);
    // An uneven scale changes the length of normals, so Append has to bring them back to unit
    // length.
    for (size_t i = boxVerts; i < merged.vertexCount(); ++i)
        ASSERT_NEAR(glm::length(merged.normals[i]), 1.0f, 1e-4f);
    // The box ends at x 0.5 and the sphere begins at x 4, so they share no vertices and the merged
    // mesh is closed if both parts are.
    EXPECT_EQ(ClosedProblem(merged), "");
}

TEST(MeshData, MirroringTransformKeepsTrianglesFacingOut) {
    MeshData mirrored;
    // Mirroring one axis reverses the winding of a triangle. Append has to turn the index order
    // round to make up for it, or the products below would come out negative.
    mirrored.Append(meshgen::Cone(0.5f, 1, 16), glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
    for (size_t i = 0; i < mirrored.indices.size(); i += 3) {
        const glm::vec3 a = mirrored.positions[mirrored.indices[i]],
                        b = mirrored.positions[mirrored.indices[i + 1]],
                        c = mirrored.positions[mirrored.indices[i + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), mirrored.normals[mirrored.indices[i]]), 0.0f);
    }
}

TEST(MeshData, RecalculatedNormalsPointOutOfAClosedShape) {
    MeshData m = meshgen::Sphere(1.0f, 16, 8);
    m.RecalculateNormals();
    // On a unit sphere around the origin a vertex position is also its outward direction. The
    // product is near 1 for a good normal, and 0.9 leaves room for the flat facets it is built
    // from.
    for (size_t i = 0; i < m.vertexCount(); ++i)
        ASSERT_GT(glm::dot(m.normals[i], m.positions[i]), 0.9f);
}

} // namespace
} // namespace pb
