/*
 * Generates the pot display's flowers and pots in code and keeps them for the life of the process.
 * Stages and Pots fill static lists on first use and return references to them. A flower is
 * assembled by FlowerData, which appends stems, blooms and leaves into one vertex-coloured mesh,
 * with AddBloom taking the petals' shape and colours from LookOf. Flower meshes are lazy and pots
 * are built at once.
 */
#include "game/levels/PotFlowerMeshes.h"

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace game::potflowers {

namespace {


// Settings of one flower type: petals is the count in the outermost ring, and heart colours the
// centre. LookOf fills this by position, so reordering members means reordering its rows.
struct Look {
    glm::vec4 petalBase, petalTip, heart;
    int petals;
    float petalLength, petalWidth, cup, bend;
};

Look LookOf(int type) {
    switch (type) {
    case 0: return {pb::Hex(0xfffdf5), pb::Hex(0xffffff), pb::Hex(0xffc21a), 12, 0.42f, 0.16f, 0.15f, 0.1f};
    case 1: return {pb::Hex(0xff9a1f), pb::Hex(0xffd23f), pb::Hex(0xd9660f), 18, 0.38f, 0.1f, 0.35f, 0.25f};
    case 2: return {pb::Hex(0xc9183c), pb::Hex(0xff5c7a), pb::Hex(0x9b0f2c), 7, 0.36f, 0.36f, 0.6f, 0.45f};
    default: return {pb::Hex(0xf4eefc), pb::Hex(0xb07cf0), pb::Hex(0xffd84a), 1, 0.75f, 0.55f, 0.9f, 0.35f};
    }
}

// The matrices act on a point in reverse order of writing: scale, tilt about x, turn about z, then
// move to p. A petal is thus tilted while it still points up and then swung round the centre,
// which gives the ring an even tilt.
glm::mat4 At(glm::vec3 p, float zDeg = 0, float xDeg = 0, float s = 1) {
    glm::mat4 m = glm::translate(glm::mat4(1), p);
    m = glm::rotate(m, glm::radians(zDeg), glm::vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(xDeg), glm::vec3(1, 0, 0));
    return glm::scale(m, glm::vec3(s));
}

void AddBloom(pb::MeshData& out, int type, glm::vec3 centre, float scale) {
    const Look look = LookOf(type);
    pb::meshgen::PetalDef petal;
    petal.length = look.petalLength;
    petal.width = look.petalWidth;
    petal.cup = look.cup;
    petal.bend = look.bend;
    petal.baseColor = look.petalBase;
    petal.tipColor = look.petalTip;
    const pb::MeshData p = pb::meshgen::Petal(petal);
    if (type == 3) {
        // A calla is one wide curled spathe around a golden spadix.
        out.Append(p, At(centre + glm::vec3(0, -0.1f, 0.02f) * scale, 0, -20, scale * 1.2f));
        out.Append(pb::meshgen::Capsule(0.05f, 0.45f, 10, 4), At(centre + glm::vec3(0, 0.12f, -0.05f) * scale, 0, 0, scale),
                   look.heart);
        return;
    }
    // Type 2 gets three rings of 7, 5 and 3 petals, type 1 two rings of 18, and type 0 a single
    // ring of 12.
    const int rings = type == 2 ? 3 : (type == 1 ? 2 : 1);
    for (int ring = 0; ring < rings; ++ring) {
        // Inner rings shrink to 0.78 and 0.56 of full size; the extra 17 degrees per ring below
        // keeps their petals from lining up with the ring behind.
        const float shrink = 1.0f - 0.22f * float(ring);
        const int count = type == 2 ? look.petals - ring * 2 : look.petals;
        for (int i = 0; i < count; ++i) {
            const float angle = 360.0f * float(i) / float(count) + 17.0f * float(ring);
            const float tilt = type == 2 ? -35.0f - 18.0f * float(ring) : -12.0f - 10.0f * float(ring);
            out.Append(p, At(centre + glm::vec3(0, 0, -0.02f * float(ring)) * scale, angle, tilt, scale * shrink));
        }
    }
    const float heart = type == 2 ? 0.1f : (type == 1 ? 0.12f : 0.14f);
    pb::MeshData disc = pb::meshgen::Sphere(heart, 16, 8);
    disc.Transform(glm::scale(glm::mat4(1), glm::vec3(1, 1, 0.5f)));
    // At z = -0.06 the flattened heart lies nearer the camera than the innermost rose ring, which
    // is at -0.04.
    out.Append(disc, At(centre + glm::vec3(0, 0, -0.06f) * scale, 0, 0, scale), look.heart);
}

pb::MeshData FlowerData(int type, int stage) {
    pb::MeshData m;
    const glm::vec4 stem = pb::Hex(0x3f9b3a);
    const float height = 0.7f + 0.16f * float(stage);
    // Integer division adds a bloom every third stage: stages 0 to 2 have one, 3 to 5 two, 6 and 7
    // three. The height grows from 0.7 to 1.82 over the same range.
    const int blooms = 1 + stage / 3;
    const float bloomScale = 0.75f + 0.08f * float(stage);
    pb::meshgen::LeafDef leaf;
    leaf.length = 0.45f + 0.04f * float(stage);
    leaf.width = 0.2f;
    leaf.baseColor = pb::Hex(0x2f7d2c);
    leaf.tipColor = pb::Hex(0x6cc24a);
    const pb::MeshData leafMesh = pb::meshgen::Leaf(leaf);
    for (int b = 0; b < blooms; ++b) {
        // Spreads blooms from -1 to 1; a single bloom is handled apart because blooms - 1 would
        // make the division 0 / 0.
        const float side = blooms == 1 ? 0.0f : (float(b) / float(blooms - 1) - 0.5f) * 2.0f;
        // The bloom at index blooms / 2 is the tall one: the middle of three, the right-hand one
        // of two.
        const glm::vec3 top(side * 0.35f, height * (b == blooms / 2 ? 1.0f : 0.82f), 0);
        const float lean = glm::degrees(std::atan2(-top.x, top.y));
        // The stem is centred halfway to the bloom with the full distance as its length, so it
        // runs from the origin to top; the negated x in lean tilts it towards the bloom's side.
        m.Append(pb::meshgen::Cylinder(0.035f, glm::length(top), 8, false), At(top * 0.5f, lean), stem);
        AddBloom(m, type, top, bloomScale * (b == blooms / 2 ? 1.0f : 0.8f));
    }
    const int leaves = 2 + stage / 2;
    for (int i = 0; i < leaves; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        // i / 2 is an integer division, so leaves climb in pairs: heights 0.08, 0.08, 0.18, 0.18,
        // with the two of a pair on opposite sides.
        m.Append(leafMesh, At(glm::vec3(0, 0.08f + 0.1f * float(i / 2), -0.01f), -side * (50.0f + 8.0f * float(i)), -10));
    }
    return m;
}

// Every pot holds every flower's stages, but a level shows one stage of one flower at a time:
// each stage is built when first drawn, once for every pot and level.
std::shared_ptr<pb::Mesh> MakeFlower(int type, int stage) {
    return pb::MakeLazyMesh([type, stage] { return FlowerData(type, stage); }, "potflower");
}

std::shared_ptr<pb::Mesh> MakePot(int type) {
    static const std::array<glm::vec4, 4> colours = {pb::Hex(0xd9774b), pb::Hex(0x4f8fd8), pb::Hex(0xe57aa8), pb::Hex(0x8e6bd6)};
    // Bottom centre, out along the base, up the flaring wall, over the lip, down inside.
    const std::vector<glm::vec2> profile = {{0, -1.5f}, {0.85f, -1.5f}, {1.05f, -0.25f}, {1.25f, -0.2f}, {1.3f, 0},
                                            {1.15f, 0.02f}, {1.1f, -0.15f}, {0.9f, -1.35f}, {0, -1.35f}};
    pb::MeshData m = pb::meshgen::Lathe(profile, 40, 35);
    // Painted before the soil is appended, so the soil keeps its own brown.
    m.SetColor(colours[size_t(type) % colours.size()]);
    // Soil, so the flower does not float in an empty pot.
    pb::MeshData soil = pb::meshgen::Cylinder(1.08f, 0.06f, 32, true);
    // Radius 1.08 just fits the inner wall, which is about 1.09 wide at this height.
    m.Append(soil, At(glm::vec3(0, -0.2f, 0)), pb::Hex(0x5a3a22));
    return pb::MakeMesh(std::move(m), "pot");
}

} // namespace

const std::vector<std::shared_ptr<pb::Mesh>>& Stages(int type) {
    static std::array<std::vector<std::shared_ptr<pb::Mesh>>, 4> sets;
    // The modulo keeps any type within the four sets, so 5 yields set 1.
    auto& set = sets[size_t(type) % sets.size()];
    if (set.empty())
        for (int s = 0; s < kStages; ++s) set.push_back(MakeFlower(type, s));
    return set;
}

const std::vector<std::shared_ptr<pb::Mesh>>& Pots() {
    static std::vector<std::shared_ptr<pb::Mesh>> pots;
    if (pots.empty())
        for (int t = 0; t < 4; ++t) pots.push_back(MakePot(t));
    return pots;
}

} // namespace game::potflowers
