/*
 * Generates plants and pots as vertex-coloured meshes from a type and a growth stage. The public
 * calls clamp their arguments, and the builders index by them on that basis. BuildFlower turns the
 * stage into two values from 0 to 1, one for the plant's height, leaves and stems and one for its
 * blooms, then joins leaves, stems and copies of a single bloom mesh placed by Bouquet. Stages and
 * Pots keep finished sets in static storage: Stages defers each build through a lazy mesh, while
 * Pots builds everything on its first call.
 */
#include "game/garden/FlowerModel.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <mutex>

namespace game {

namespace {

using pb::Hex;
using pb::MeshData;
namespace mg = pb::meshgen;

// Indexed by type; the valid stages of a type run from 0 to its count less 1, so type 0 ends at
// stage 9.
constexpr int kStageCounts[FlowerModel::kTypes] = {10, 12, 14, 16, 16};

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

/// Colour along a ramp of stops spread evenly over 0..1.
glm::vec4 Ramp(std::initializer_list<uint32_t> stops, float t) {
    const std::vector<uint32_t> s(stops);
    if (s.size() == 1) return Hex(s[0]);
    // With four stops, t = 0.5 gives x = 1.5, so the result lies halfway between stops 1 and 2. At
    // t = 1, x is 3 and i is held at 2, which keeps s[i + 1] inside the list and still yields the
    // last stop.
    const float x = std::clamp(t, 0.0f, 1.0f) * float(s.size() - 1);
    const auto i = std::min(size_t(x), s.size() - 2);
    return Mix(Hex(s[i]), Hex(s[i + 1]), x - float(i));
}

/// Translate, then turn by Euler degrees (z, then x, then y), then scale.
glm::mat4 At(glm::vec3 p, glm::vec3 eulerDeg = glm::vec3(0), glm::vec3 s = glm::vec3(1)) {
    return glm::translate(glm::mat4(1), p) * glm::mat4_cast(pb::EulerToQuat(eulerDeg)) *
           glm::scale(glm::mat4(1), s);
}

/// A round tube between two points.
void Tube(MeshData& out, glm::vec3 a, glm::vec3 b, float radius, const glm::vec4& colour) {
    // One unit cylinder along y serves every tube; the matrix below stretches it to the radius and
    // length asked for.
    static const MeshData unit = mg::Cylinder(1.0f, 1.0f, 7, false);
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    // Points that coincide give no direction, and dividing by their distance would spoil the
    // matrix.
    if (len < 1e-4f) return;
    const glm::vec3 dir = d / len;
    const glm::vec3 up(0, 1, 0);
    glm::mat4 turn(1);
    const glm::vec3 axis = glm::cross(up, dir);
    const float s = glm::length(axis);
    // The cross product's length is the sine and the dot product the cosine of the angle from +y
    // to dir. For a vertical tube the axis vanishes and cannot be normalised, so the turn stays
    // the identity, which suits a cylinder pointing up or down.
    if (s > 1e-5f) turn = glm::rotate(glm::mat4(1), std::atan2(s, glm::dot(up, dir)), axis / s);
    // The extra 2% of length makes neighbouring segments overlap, which hides gaps where a stem
    // bends.
    const glm::mat4 m = glm::translate(glm::mat4(1), (a + b) * 0.5f) * turn *
                        glm::scale(glm::mat4(1), glm::vec3(radius, len * 1.02f, radius));
    out.Append(unit, m, colour);
}

/// A stem from the soil to a bloom, leaving the soil upright and bending over near the top.
void Stem(MeshData& out, glm::vec3 top, float radius) {
    const glm::vec4 green = Hex(0x4f9e3c);
    // The foot keeps only 15% of the bloom's sideways offset, so the stems of a bouquet rise close
    // together and spread higher up.
    const glm::vec3 base(top.x * 0.15f, 0, top.z * 0.3f);
    const glm::vec3 bend(top.x * 0.35f, top.y * 0.62f, top.z * 0.5f);
    glm::vec3 prev = base;
    constexpr int kSegments = 5;
    for (int i = 1; i <= kSegments; ++i) {
        const float t = float(i) / kSegments;
        // A quadratic Bezier curve: it starts at base, ends exactly at top and is pulled towards
        // bend without touching it. The radius narrows along it to 75% at the bloom.
        const glm::vec3 p = (1 - t) * (1 - t) * base + 2 * (1 - t) * t * bend + t * t * top;
        Tube(out, prev, p, radius * (1.0f - 0.25f * t), green);
        prev = p;
    }
}

// Leaves come in left and right pairs, and k runs from 0 for the lowest pair to 1 for the highest.
// With count = 5 the values are 0, 0, 0.5, 0.5 and 1; with count = 2 the divisor would be 0, so it
// is raised to 1. Higher leaves are shorter and stand more upright. g only deepens the colours.
void Leaves(MeshData& out, int count, float length, float width, float height, float g) {
    mg::LeafDef leaf;
    leaf.width = width;
    leaf.bend = 0.35f;
    leaf.fold = 0.3f;
    leaf.lengthSegments = 6;
    leaf.widthSegments = 2;
    leaf.baseColor = Mix(Hex(0x3d8a34), Hex(0x2a6e2b), g);
    leaf.tipColor = Mix(Hex(0x8fd45a), Hex(0x5fb648), g);
    for (int i = 0; i < count; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float k = float(i / 2) / std::max(1.0f, float((count - 1) / 2));
        leaf.length = length * (1.0f - 0.25f * k);
        // The mesh is rebuilt for each leaf because its length changes with k.
        const MeshData m = mg::Leaf(leaf);
        const float y = 0.02f + height * 0.32f * k;
        const float tilt = side * (62.0f - 18.0f * k);
        // Every third leaf sits behind the stem and the others in front, as the viewer is on the
        // -z side.
        const float z = (i % 3 == 2) ? 0.12f : -0.08f;
        out.Append(m, At(glm::vec3(side * 0.04f, y, z), glm::vec3(-18.0f + 10.0f * k, side * 15.0f, -tilt)));
    }
}

/// Five small sepals cupping a bloom from behind.
void Sepals(MeshData& out, float size) {
    mg::LeafDef s;
    s.length = 0.22f * size;
    s.width = 0.1f * size;
    s.bend = 0.2f;
    s.lengthSegments = 4;
    s.widthSegments = 2;
    s.baseColor = Hex(0x3f8f36);
    s.tipColor = Hex(0x6fbf4c);
    // The sepals start at 36 degrees, halfway between the petals of a five-petal ring that starts
    // at 0. Their positive z puts them behind the bloom.
    const MeshData m = mg::Leaf(s);
    for (int i = 0; i < 5; ++i)
        out.Append(m, At(glm::vec3(0, 0, 0.04f * size), glm::vec3(25.0f, 0, 72.0f * float(i) + 36.0f)));
}

// A ball squashed along z by depth; a more negative z brings it further towards the viewer, in
// front of the petal rings.
void Centre(MeshData& out, float radius, float depth, const glm::vec4& colour, float z = -0.02f) {
    static const MeshData ball = mg::Sphere(1.0f, 14, 8);
    out.Append(ball, At(glm::vec3(0, 0, z), glm::vec3(0), glm::vec3(radius, radius, radius * depth)), colour);
}

/// A ring of petals round the bloom's axis (-z), each tipped `towardViewer` degrees forward.
void PetalRing(MeshData& out, const mg::PetalDef& def, int count, float towardViewer, float phaseDeg,
               float z = 0) {
    const MeshData petal = mg::Petal(def);
    for (int i = 0; i < count; ++i) {
        // Ten petals stand 36 degrees apart. A caller that adds a second ring of the same count
        // passes half a step as the phase to fill the gaps.
        const float angle = phaseDeg + 360.0f * float(i) / float(count);
        out.Append(petal, At(glm::vec3(0, 0, z), glm::vec3(-towardViewer, 0, angle)));
    }
}

// Blooms are built round the origin facing -z at a radius of about 0.5; g (0..1) is how far
// the type has grown: petal count, fullness and colour all follow it.

MeshData Chamomile(float g) {
    MeshData b;
    mg::PetalDef p;
    p.length = 0.44f + 0.12f * g;
    p.width = 0.13f + 0.02f * g;
    p.bend = 0.12f;
    p.cup = 0.12f;
    p.widest = 0.6f;
    p.roundTip = 0.85f;
    p.lengthSegments = 5;
    p.widthSegments = 3;
    p.baseColor = Hex(0xfffbea);
    p.tipColor = Mix(Hex(0xffffff), Hex(0xffb3cf), g * 0.7f);
    // The count goes from 10 petals at g = 0 to 22 at g = 1; g = 0.5 gives 16.
    const int n = 10 + int(std::lround(12 * g));
    PetalRing(b, p, n, 4, 0);
    if (g > 0.4f) {
        // The same definition is reused for a shorter inner ring, so these changes have to come
        // after the outer ring is built. With 16 petals its phase is 11.25 degrees, half the
        // spacing.
        p.length *= 0.82f;
        p.tipColor = Mix(p.tipColor, Hex(0xfff0a0), 0.3f);
        PetalRing(b, p, n, 16, 180.0f / float(n), -0.015f);
    }
    Centre(b, 0.12f + 0.02f * g, 0.6f, Ramp({0xf7e56e, 0xf7cf3a, 0xf2ad22}, g), -0.04f);
    return b;
}

MeshData Chrysanthemum(float g) {
    MeshData b;
    // Two rings at g = 0, five at g = 1. For five, the outermost has 27 petals of length 0.5
    // tipped 12 degrees, and the innermost 15 petals of length 0.28 tipped 100 degrees, so the
    // rings close over the middle.
    const int rings = 2 + int(std::lround(3 * g));
    for (int k = 0; k < rings; ++k) {
        const float kk = float(k) / float(std::max(rings - 1, 1));
        mg::PetalDef p;
        p.length = 0.5f - 0.22f * kk;
        p.width = 0.12f;
        p.bend = 0.35f + 0.35f * kk;
        p.cup = 0.55f;
        p.widest = 0.65f;
        p.roundTip = 0.7f;
        p.lengthSegments = 5;
        p.widthSegments = 3;
        const glm::vec4 colour = Ramp({0xfff1a0, 0xffc23a, 0xff7a2e, 0xe8456f}, g);
        p.baseColor = Mix(colour, Hex(0xb8402a), 0.25f + 0.3f * kk);
        p.tipColor = Mix(colour, Hex(0xfff6c8), 0.35f * (1 - kk));
        PetalRing(b, p, 12 + 3 * (rings - k), 12.0f + 22.0f * float(k), 11.0f * float(k), -0.03f * float(k));
    }
    // The depth follows the ring count to stay in front of the last ring: with five rings the ball
    // is at -0.2 and that ring at -0.12.
    Centre(b, 0.1f, 0.8f, Ramp({0xe0a020, 0xc0501a}, g), -0.05f - 0.03f * float(rings));
    return b;
}

MeshData Rose(float g) {
    MeshData b;
    const glm::vec4 colour = Ramp({0xffd3de, 0xff7fa3, 0xf0365f, 0xb0123a}, g);
    mg::PetalDef p;
    p.length = 0.42f;
    p.width = 0.46f;
    p.bend = 0.3f;
    p.cup = 0.8f;
    p.widest = 0.68f;
    p.roundTip = 1.0f;
    p.lengthSegments = 5;
    p.widthSegments = 4;
    p.baseColor = Mix(colour, Hex(0xfff1c0), 0.35f);
    p.tipColor = colour;
    PetalRing(b, p, 5 + int(std::lround(3 * g)), 22, 0);
    // One inner ring at g = 0, up to three at g = 1.
    const int inner = 1 + int(std::lround(2 * g));
    for (int k = 0; k < inner; ++k) {
        // The shrinking adds up from ring to ring, since p is carried over: lengths go 0.42,
        // 0.336, 0.269, 0.215. Each ring is also tipped 14 degrees more and set further forward
        // than the one before.
        p.length *= 0.8f;
        p.width *= 0.85f;
        p.baseColor = Mix(colour, Hex(0x7a0a22), 0.2f);
        p.tipColor = Mix(colour, Hex(0x8a0c2a), 0.15f * float(k + 1));
        PetalRing(b, p, 5, 48.0f + 14.0f * float(k), 37.0f * float(k + 1), -0.05f * float(k + 1));
    }
    // The closed heart of the rose.
    Centre(b, 0.11f, 1.1f, Mix(colour, Hex(0x70081e), 0.35f), -0.1f - 0.05f * float(inner));
    Sepals(b, 1.3f);
    return b;
}

// A single large petal wrapped round a capsule. Its shape is the same at every g and only the
// colours change, so a plant's growth shows in its size and number of blooms.
MeshData Calla(float g) {
    MeshData b;
    const glm::vec4 tip = Ramp({0xfdfdf6, 0xfff0c0, 0xffa7c4, 0xc065e0, 0x6a1f7a}, g);
    mg::PetalDef p;
    p.length = 0.95f;
    p.width = 0.9f;
    p.bend = 0.55f;
    p.cup = 1.1f;
    p.widest = 0.45f;
    p.roundTip = 0.1f;
    p.lengthSegments = 8;
    p.widthSegments = 5;
    p.baseColor = Mix(Hex(0xe9f5c8), tip, 0.35f);
    p.tipColor = tip;
    // The spathe rises from the bottom of the bloom and curls forward at its tip.
    b.Append(mg::Petal(p), At(glm::vec3(0, -0.45f, 0.06f), glm::vec3(10, 0, 0)));
    static const MeshData spadix = mg::Capsule(0.055f, 0.5f, 10, 4);
    b.Append(spadix, At(glm::vec3(0, -0.12f, -0.04f), glm::vec3(-12, 0, 0)), Ramp({0xffe14a, 0xffb020}, g));
    return b;
}

MeshData Incognito(float g) {
    MeshData b;
    mg::PetalDef p;
    p.length = 0.5f;
    p.width = 0.3f;
    p.bend = 0.2f;
    p.cup = 0.35f;
    p.widest = 0.45f;
    p.roundTip = 0.0f;
    p.lengthSegments = 5;
    p.widthSegments = 3;
    p.baseColor = Ramp({0x9af0ff, 0x6fe3ff, 0xffe9ff}, g);
    p.tipColor = Ramp({0x5b6dff, 0x8a4dff, 0xff4fd8}, g);
    PetalRing(b, p, 5, 6, 0);
    // The second ring turns by 36 degrees, half of the 72 between petals, and so shows through the
    // gaps of the first.
    if (g > 0.3f) {
        p.length *= 0.7f;
        p.tipColor = Mix(p.tipColor, Hex(0xffffff), 0.3f);
        PetalRing(b, p, 5, 24, 36, -0.02f);
    }
    Centre(b, 0.12f, 0.8f, Hex(0xfff6b0), -0.05f);
    // A few motes hovering about a bloom no one has named.
    for (int i = 0; i < 1 + int(3 * g); ++i) {
        const float a = 1.3f + 2.1f * float(i);
        static const MeshData mote = mg::Sphere(1.0f, 8, 5);
        b.Append(
            mote,
            At(glm::vec3(0.62f * std::cos(a), 0.62f * std::sin(a), -0.1f), glm::vec3(0), glm::vec3(0.045f)),
            Hex(0xd8c8ff));
    }
    return b;
}

// Here g is how far the bloom has opened, which BuildFlower counts from stage 2, not the growth of
// the whole plant.
MeshData Bloom(int type, float g) {
    switch (type) {
    case 0:
        return Chamomile(g);
    case 1:
        return Chrysanthemum(g);
    case 2:
        return Rose(g);
    case 3:
        return Calla(g);
    default:
        return Incognito(g);
    }
}

/// A closed bud in the type's first colour.
MeshData Bud(int type) {
    MeshData b;
    static const MeshData ball = mg::Sphere(1.0f, 12, 8);
    const uint32_t colour[] = {0xf4f8e0, 0xffe27a, 0xff9cb6, 0xf2f6dc, 0x8fb0ff};
    // The ball reaches 0.12 below the origin, so it swallows the end of the stem placed there. The
    // clamp keeps the colour index inside the five entries.
    b.Append(ball, At(glm::vec3(0, 0.08f, 0), glm::vec3(0), glm::vec3(0.12f, 0.2f, 0.12f)),
             Mix(Hex(0x7cc05a), Hex(colour[std::clamp(type, 0, 4)]), 0.55f));
    Sepals(b, 0.9f);
    return b;
}

// Position, sideways lean and size of one bloom; BuildFlower also runs the bloom's stem up to this
// position.
struct Layout {
    glm::vec3 position;
    float leanDeg;
    float scale;
};

/// Where the blooms of a bouquet sit: the main one on top, the others fanning out below it.
std::vector<Layout> Bouquet(int blooms, float height, float scale) {
    std::vector<Layout> out;
    out.push_back({glm::vec3(0, height, -0.05f), 0, scale});
    for (int i = 1; i < blooms; ++i) {
        const float side = i % 2 == 1 ? 1.0f : -1.0f;
        // Blooms after the first go in mirrored pairs, with k the pair's number: i = 1 and 2 give
        // k = 1, i = 3 and 4 give k = 2. For height 2.2 and scale 1.5 the first pair sits at x =
        // 0.75 and -0.75, y = 1.716, with scale 1.23. Each bloom also gets its own z, so
        // overlapping ones do not share a plane.
        const int k = (i + 1) / 2;
        const float x = side * (0.5f + 0.32f * float(k - 1)) * scale;
        const float y = height * (0.78f - 0.14f * float(k - 1));
        out.push_back({glm::vec3(x, y, -0.12f * float(i)), -side * (16.0f + 8.0f * float(k)),
                       scale * (0.88f - 0.06f * float(k))});
    }
    return out;
}

// Expects a type and stage already in range. Stage 0 is a sprout, stage 1 a bud on a stem, and
// from stage 2 on there are open blooms.
MeshData BuildFlower(int type, int stage) {
    MeshData m;
    const int count = FlowerModel::StageCount(type);
    const float g = count > 1 ? float(stage) / float(count - 1) : 1.0f;
    if (stage == 0) {
        // A sprout: a short shoot and its first pair of leaves.
        Tube(m, glm::vec3(0), glm::vec3(0, 0.35f, 0), 0.035f, Hex(0x5aa845));
        Leaves(m, 2, 0.42f, 0.26f, 0.2f, 0);
        return m;
    }
    const float height = 0.7f + 1.5f * g;
    const bool calla = type == 3;
    Leaves(m, 2 + int(std::lround(5 * g)), (calla ? 0.85f : 0.5f) + 0.5f * g,
           (calla ? 0.42f : 0.24f) + 0.1f * g, height, g);
    if (stage == 1) {
        Stem(m, glm::vec3(0, height, 0), 0.04f);
        m.Append(Bud(type), At(glm::vec3(0, height, -0.02f)));
        return m;
    }
    // Opening restarts from 0 at stage 2 and reaches 1 at the last stage. With 10 stages, stage 5
    // gives 3/7, so 1 + floor(1.71) = 2 blooms, and stage 9 gives five. The tiny addend keeps a
    // product rounded to just below a whole number from losing a bloom.
    const float open = count > 3 ? float(stage - 2) / float(count - 3) : 1.0f;
    const int blooms = 1 + int(std::floor(open * 4.0f + 1e-4f));
    const MeshData bloom = Bloom(type, open);
    for (const Layout& l : Bouquet(blooms, height, 0.95f + 0.55f * g)) {
        Stem(m, l.position, 0.045f + 0.015f * g);
        // Blooms face the viewer, turned up a little, leaning out of the bouquet.
        const float faceUp = calla ? 28.0f : 18.0f;
        m.Append(bloom, At(l.position, glm::vec3(faceUp, 0, l.leanDeg), glm::vec3(l.scale)));
    }
    return m;
}

// The profile lists (radius, height) points from the centre of the base up the outer wall, over
// the lip and down to the inner floor. rimFrom lies between the top of the wall and the start of
// the lip, so it splits body from rim colour without touching a listed point.
struct PotLook {
    std::vector<glm::vec2> profile;
    float rimFrom;
    uint32_t body, rim, band;
    float bandHeight;
};

PotLook LookOfPot(int type) {
    switch (type) {
    case 1:
        return {{{0, 0},
                 {0.62f, 0},
                 {0.7f, 0.08f},
                 {0.78f, 0.3f},
                 {0.8f, 1.0f},
                 {0.9f, 1.02f},
                 {0.91f, 1.24f},
                 {0.84f, 1.26f},
                 {0.8f, 1.12f},
                 {0, 1.12f}},
                1.01f,
                0x5aa9e6,
                0xf4fbff,
                0xffffff,
                0.5f};
    case 2:
        return {{{0, 0},
                 {0.48f, 0},
                 {0.56f, 0.05f},
                 {0.8f, 0.42f},
                 {0.84f, 0.72f},
                 {0.76f, 1.0f},
                 {0.9f, 1.03f},
                 {0.92f, 1.24f},
                 {0.84f, 1.26f},
                 {0.78f, 1.12f},
                 {0, 1.12f}},
                1.01f,
                0xf29bb5,
                0xfff0f4,
                0xffd6e3,
                0.62f};
    case 3:
        return {{{0, 0},
                 {0.5f, 0},
                 {0.55f, 0.05f},
                 {0.7f, 1.0f},
                 {0.88f, 1.02f},
                 {0.89f, 1.24f},
                 {0.82f, 1.26f},
                 {0.76f, 1.12f},
                 {0, 1.12f}},
                1.01f,
                0xf6eedb,
                0xe7b94a,
                0xe7b94a,
                0.42f};
    case 4:
        return {{{0, 0},
                 {0.46f, 0},
                 {0.46f, 0.14f},
                 {0.3f, 0.2f},
                 {0.62f, 0.45f},
                 {0.84f, 0.9f},
                 {0.92f, 1.04f},
                 {0.93f, 1.24f},
                 {0.85f, 1.26f},
                 {0.8f, 1.12f},
                 {0, 1.12f}},
                1.03f,
                0x3d2f7a,
                0xf2c84b,
                0xf2c84b,
                0.62f};
    default:
        return {{{0, 0},
                 {0.56f, 0},
                 {0.6f, 0.05f},
                 {0.78f, 0.98f},
                 {0.9f, 1.0f},
                 {0.92f, 1.24f},
                 {0.84f, 1.26f},
                 {0.8f, 1.12f},
                 {0, 1.12f}},
                0.99f,
                0xd9774b,
                0xe98c5c,
                0xfbe3c8,
                0.5f};
    }
}

/// Radius of a lathe profile's outer wall at a height (the first crossing).
float RadiusAt(const std::vector<glm::vec2>& profile, float h) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2 a = profile[i], b = profile[i + 1];
        // Since the profile climbs the outside first, the first rising segment that spans h is the
        // outer wall. For type 1 at 0.5 that is the one from 0.3 to 1.0, giving about 0.786. Level
        // segments are skipped, which also avoids a division by zero.
        if ((a.y <= h && b.y >= h) && b.y > a.y) return a.x + (b.x - a.x) * (h - a.y) / (b.y - a.y);
    }
    return 0.8f;
}

MeshData BuildPot(int type) {
    const PotLook look = LookOfPot(type);
    MeshData pot = mg::Lathe(look.profile, 28, 40);
    pot.colors.resize(pot.positions.size());
    // This runs before the band and soil are appended, so it colours the pot's own vertices only.
    for (size_t i = 0; i < pot.positions.size(); ++i) {
        const glm::vec3& p = pot.positions[i];
        // Both tests are needed: the lip is high but wide, while the lower wall is narrow but low.
        const bool inside = p.y > 1.0f && glm::length(glm::vec2(p.x, p.z)) < 0.83f;
        pot.colors[i] = inside ? Hex(0x6b4630) : Hex(p.y >= look.rimFrom ? look.rim : look.body);
    }
    const float r = RadiusAt(look.profile, look.bandHeight);
    pot.Append(mg::Torus(r, 0.035f, 40, 6), At(glm::vec3(0, look.bandHeight, 0)), Hex(look.band));
    // Crumbly soil, domed a little above the inner floor.
    MeshData soil = mg::Lathe({{0.8f, 1.12f}, {0.5f, 1.15f}, {0.0f, 1.16f}}, 24, 60);
    // The soil's middle, at 1.16, stands a little above kSoilHeight, so the feet of the stems are
    // buried.
    soil.SetColor(Hex(0x5a3a24));
    pot.Append(soil, glm::mat4(1));
    return pot;
}

} // namespace

int FlowerModel::StageCount(int type) {
    // An unknown type takes the nearest valid one: -1 counts as 0 and 9 as 4.
    return kStageCounts[std::clamp(type, 0, kTypes - 1)];
}

pb::MeshData FlowerModel::Flower(int type, int stage) {
    return BuildFlower(std::clamp(type, 0, kTypes - 1), std::clamp(stage, 0, StageCount(type) - 1));
}

pb::MeshData FlowerModel::Pot(int type) {
    return BuildPot(std::clamp(type, 0, kTypes - 1));
}

const MeshSet& FlowerModel::Stages(int type) {
    static std::array<MeshSet, kTypes> sets;
    static std::array<std::once_flag, kTypes> once;
    const int t = std::clamp(type, 0, kTypes - 1);
    // Each type has its own flag, so its set is filled once even when threads ask together, and
    // asking for one type does not set up the others. After that the vector is not changed, which
    // keeps the returned reference valid.
    std::call_once(once[size_t(t)], [t] {
        static const char* names[] = {"chamomile", "chrysanthemum", "rose", "calla", "incognito"};
        for (int s = 0; s < StageCount(t); ++s)
            // Built when first drawn: a garden shows a few of the stages at a time.
            sets[size_t(t)].push_back(pb::MakeLazyMesh([t, s] { return BuildFlower(t, s); },
                                                       std::string(names[t]) + "_" + std::to_string(s)));
    });
    return sets[size_t(t)];
}

const MeshSet& FlowerModel::Pots() {
    // A local static is initialised once, even with several threads calling; later calls return
    // the same set.
    static const MeshSet pots = [] {
        MeshSet out;
        for (int t = 0; t < kTypes; ++t)
            out.push_back(pb::MakeMesh(BuildPot(t), "pot_" + std::to_string(t)));
        return out;
    }();
    return pots;
}

} // namespace game
