/*
 * Builds meshes for round solids, boxes, flat sheets, lathe profiles, petals and leaves. Shapes
 * hand AddGrid a function that turns a column and row into a position, normal and UV; its
 * triangles pass through the local AddTriangle, which drops collapsed ones. Round surfaces repeat
 * their first column at the full turn, so u can reach 1 at the seam. Petals and leaves bend a
 * centre line first, then TwoSided lays a front sheet along it and copies that as the back.
 * Segment counts are divisors: Plane and RoundedBox handle values below 1, other shapes need at
 * least 1.
 */
#include "engine/render/MeshGen.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace pb::meshgen {

namespace {

constexpr float kPi = glm::pi<float>();

struct Vertex {
    glm::vec3 p;
    glm::vec3 n;
    glm::vec2 uv;
};

// Triangles that collapse to a line (at poles and apexes) would only confuse edge checks and
// waste fill rate.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
    const float longest =
        std::max({glm::dot(pb - pa, pb - pa), glm::dot(pc - pb, pc - pb), glm::dot(pa - pc, pa - pc)});
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    // `longest` is a squared length and the cross product is longest edge times height, so this
    // drops triangles whose height is at most 0.00001 of their longest edge. Being relative, the
    // test treats tiny and huge meshes alike; three equal points give 0 <= 0 and are dropped too.
    if (glm::dot(n, n) <= longest * longest * 1e-10f) return;
    m.AddTriangle(a, b, c);
}

// A (cols+1) x (rows+1) grid of vertices. Seen from the front by the scene's camera, columns run
// to the right and rows downward; then each quad winds outward. `flip` turns the grid over.
template <typename F> void AddGrid(MeshData& m, int cols, int rows, F&& vertexAt, bool flip = false) {
    // Taken before any vertex is added, so several grids can share one mesh.
    const auto base = uint32_t(m.vertexCount());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            const Vertex v = vertexAt(c, r);
            m.AddVertex(v.p, v.n, v.uv);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Corners are a top left, b top right, d below a and e below b. In a fresh 1 x 1 grid
            // they are 0, 1, 2 and 3, giving triangles (0, 1, 3) and (0, 3, 2).
            const uint32_t a = base + uint32_t(r * (cols + 1) + c);
            const uint32_t b = a + 1;
            const uint32_t d = a + uint32_t(cols + 1);
            const uint32_t e = d + 1;
            if (flip) {
                AddTriangle(m, a, e, b);
                AddTriangle(m, a, d, e);
            } else {
                AddTriangle(m, a, b, e);
                AddTriangle(m, a, e, d);
            }
        }
}

// Disc of a cylinder or cone: a fan around a centre vertex, facing +y or -y.
void AddDisc(MeshData& m, float radius, float y, int segments, bool up) {
    // The disc has its own rim vertices instead of sharing those of the wall, since the flat
    // normal is what makes the edge look sharp.
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    const uint32_t centre = m.AddVertex({0, y, 0}, n, {0.5f, 0.5f});
    const auto first = uint32_t(m.vertexCount());
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * kPi * float(j) / float(segments);
        const float c = std::cos(phi), s = std::sin(phi);
        // The rim is the circle inscribed in the texture, with +z at its top: a quarter turn gives
        // uv (0.5, 0).
        m.AddVertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f - 0.5f * s});
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t a = first + uint32_t(j), b = a + 1;
        // Angles run from +x towards +z, and cross(x, z) points to -y. The order centre, a, b
        // therefore faces down, and the upper disc needs it reversed.
        if (up)
            AddTriangle(m, centre, b, a);
        else
            AddTriangle(m, centre, a, b);
    }
}

// cross(u, v) must equal n in each entry, because AddGrid winds its triangles from right to down.
// A wrong sign would turn that face inside out.
struct Face {
    glm::vec3 n, u, v; // outward normal, column direction (right), row direction (down)
};

// For each face, right and down as seen from outside by an upright camera.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
};

// Size of `v` along an axis-aligned direction, whatever the signs: axis (0, 0, -1) and v (1, 2, 3)
// give 3.
float Along(const glm::vec3& axis, const glm::vec3& v) {
    return std::abs(glm::dot(glm::abs(axis), v));
}

// Coordinates from -half to +half with `segments` steps through each rounded end.
std::vector<float> RoundedCoords(float half, float radius, int segments) {
    std::vector<float> out;
    // Steps are even in angle, not in distance. Half 1, radius 0.25 and 2 segments give -1,
    // -0.927, -0.75, and the second loop mirrors them as 0.75, 0.927, 1.
    for (int i = 0; i <= segments; ++i)
        out.push_back(-(half - radius) - radius * std::cos(kPi * 0.5f * float(i) / float(segments)));
    for (int i = 0; i <= segments; ++i)
        out.push_back((half - radius) + radius * std::sin(kPi * 0.5f * float(i) / float(segments)));
    // When the radius equals half the side, the two rounded ends meet at 0 and would leave a
    // column of no width. The list is ascending, so comparing neighbours finds the duplicate.
    out.erase(std::unique(out.begin(), out.end(), [](float a, float b) { return std::abs(a - b) < 1e-6f; }),
              out.end());
    return out;
}

// Position along a bent centre line (petals, leaves): heights and depths for each step, and the
// direction the front faces there.
struct Spine {
    std::vector<glm::vec3> centre;
    std::vector<glm::vec3> front;
};

// The line starts upward along +y and turns towards -z as `bend` grows; a bend of 1 ends a quarter
// turn later, with the front facing -y. There are steps + 1 entries, base first.
Spine BendSpine(float length, float bend, int steps) {
    Spine s;
    glm::vec3 p(0.0f);
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const float angle = bend * kPi * 0.5f * t;
        s.centre.push_back(p);
        s.front.push_back({0, -std::sin(angle), -std::cos(angle)});
        // Each step moves in the direction at its middle, which follows the curve more closely
        // than the direction at its start. With bend 1 and 4 steps the first move is at 11.25
        // degrees. Steps are equally long, so the total stays `length`.
        const float mid = bend * kPi * 0.5f * (t + 0.5f / float(steps));
        p += glm::vec3(0, std::cos(mid), -std::sin(mid)) * (length / float(steps));
    }
    return s;
}

// Front surface from a function of (across -1..1, along 0..1), then a back copy `thickness`
// behind it, turned over.
template <typename F>
MeshData TwoSided(int across, int along, float thickness, const glm::vec4& baseColor,
                  const glm::vec4& tipColor, F&& pointAt) {
    MeshData front;
    // Rows run from the tip down to the base so the front faces -z with the texture upright.
    AddGrid(front, across, along, [&](int c, int r) {
        const float s = -1.0f + 2.0f * float(c) / float(across);
        const float t = 1.0f - float(r) / float(along);
        // The normal is a placeholder that RecalculateNormals replaces. It remains on vertices no
        // triangle uses, as happens where a row narrows to a point and its triangles are dropped.
        return Vertex{pointAt(s, t), {0, 0, -1}, {0.5f + 0.5f * s, 1.0f - t}};
    });
    // Has to come before the back is made, since the back is offset along these normals and
    // negates them.
    front.RecalculateNormals();
    front.colors.resize(front.vertexCount());
    for (int r = 0; r <= along; ++r)
        for (int c = 0; c <= across; ++c)
            front.colors[size_t(r * (across + 1) + c)] =
                glm::mix(tipColor, baseColor, float(r) / float(along));

    MeshData out = front;
    const auto base = uint32_t(out.vertexCount());
    for (size_t i = 0; i < front.vertexCount(); ++i) {
        // The arrays are filled directly so each back vertex takes the colour of its front twin;
        // AddVertex would make it white. Twins lie exactly `base` apart, which the index loop
        // below relies on.
        out.positions.push_back(front.positions[i] - front.normals[i] * thickness);
        out.normals.push_back(-front.normals[i]);
        out.uvs.push_back(front.uvs[i]);
        out.colors.push_back(front.colors[i]);
    }
    for (size_t i = 0; i + 2 < front.indices.size(); i += 3)
        out.AddTriangle(base + front.indices[i], base + front.indices[i + 2], base + front.indices[i + 1]);
    return out;
}

} // namespace

// Row 0 is the top pole and the last row the bottom one. Each pole is segments + 1 vertices at one
// point, so its quads keep one triangle each: 16 segments and 8 rings give 256 - 32 = 224
// triangles.
MeshData Sphere(float radius, int segments, int rings) {
    MeshData m;
    AddGrid(m, segments, rings, [&](int c, int r) {
        const float phi = 2 * kPi * float(c) / float(segments);
        const float theta = kPi * float(r) / float(rings);
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        return Vertex{n * radius, n, {float(c) / float(segments), float(r) / float(rings)}};
    });
    return m;
}

MeshData Box(const glm::vec3& size) {
    MeshData m;
    const glm::vec3 half = size * 0.5f;
    for (const Face& f : kFaces) {
        AddGrid(m, 1, 1, [&](int c, int r) {
            // Columns and rows 0 and 1 become -1 and +1, the two ends of the face. Faces share no
            // vertices, so each keeps a flat normal.
            const glm::vec3 p = f.n * Along(f.n, half) + f.u * (float(c * 2 - 1) * Along(f.u, half)) +
                                f.v * (float(r * 2 - 1) * Along(f.v, half));
            return Vertex{p, f.n, {float(c), float(r)}};
        });
    }
    return m;
}

MeshData RoundedBox(const glm::vec3& size, float radius, int segments) {
    const glm::vec3 half = size * 0.5f;
    // A radius above the smallest half side would make `inner` negative and turn the clamp limits
    // below around.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    // With radius 0 the point and its core would coincide, leaving no direction to normalize.
    if (radius <= 0 || segments < 1) return Box(size);
    const glm::vec3 inner = half - radius;
    MeshData m;
    for (const Face& f : kFaces) {
        const std::vector<float> us = RoundedCoords(Along(f.u, half), radius, segments);
        const std::vector<float> vs = RoundedCoords(Along(f.v, half), radius, segments);
        AddGrid(m, int(us.size()) - 1, int(vs.size()) - 1, [&](int c, int r) {
            const glm::vec3 onBox = f.n * Along(f.n, half) + f.u * us[size_t(c)] + f.v * vs[size_t(r)];
            // The nearest point of the inner box is the centre of the rounding. On the flat part
            // the offset runs straight along the face normal; at a corner with half 1 and radius
            // 0.25 the core is (0.75, 0.75, 0.75) and the vertex lands at about 0.894 on each
            // axis. Adjacent faces start from the same edge points, so their borders meet.
            const glm::vec3 core = glm::clamp(onBox, -inner, inner);
            const glm::vec3 n = glm::normalize(onBox - core);
            const glm::vec2 uv(us[size_t(c)] / (2 * Along(f.u, half)) + 0.5f,
                               vs[size_t(r)] / (2 * Along(f.v, half)) + 0.5f);
            return Vertex{core + n * radius, n, uv};
        });
    }
    return m;
}

MeshData Cylinder(float radius, float height, int segments, bool caps) {
    MeshData m;
    const float h = height * 0.5f;
    AddGrid(m, segments, 1, [&](int c, int r) {
        const float phi = 2 * kPi * float(c) / float(segments);
        const glm::vec3 n(std::cos(phi), 0, std::sin(phi));
        return Vertex{
            n * radius + glm::vec3(0, r == 0 ? h : -h, 0), n, {float(c) / float(segments), float(r)}};
    });
    if (caps) {
        AddDisc(m, radius, h, segments, true);
        AddDisc(m, radius, -h, segments, false);
    }
    return m;
}

MeshData Capsule(float radius, float height, int segments, int rings) {
    MeshData m;
    // A height below twice the radius leaves no straight part: the result is a sphere of the full
    // radius, and the collapsed middle row is dropped by AddTriangle.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    const int rows = 2 * rings + 1; // the extra row is the straight middle
    const float total = kPi * radius + 2 * straight;
    AddGrid(m, segments, rows, [&](int c, int r) {
        const bool top = r <= rings;
        // Rows `rings` and `rings + 1` both sit at 90 degrees, one on each end of the straight
        // part. With 2 rings, rows 2 and 3 give 90 and row 5 gives 180.
        const float theta = kPi * 0.5f * float(top ? r : r - 1) / float(rings);
        const float phi = 2 * kPi * float(c) / float(segments);
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        // v follows the distance walked over the surface, so the texture is not stretched on the
        // middle. Radius 1 and height 4 put the ends of the straight part at v 0.31 and 0.69.
        const float arc = theta * radius + (top ? 0.0f : 2 * straight);
        return Vertex{n * radius + glm::vec3(0, top ? straight : -straight, 0),
                      n,
                      {float(c) / float(segments), arc / total}};
    });
    return m;
}

MeshData Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    MeshData m;
    AddGrid(m, majorSegments, minorSegments, [&](int c, int r) {
        const float phi = 2 * kPi * float(c) / float(majorSegments);
        // The sign matters for winding: a positive angle would run the rows upward on the outside
        // and turn the triangles inward.
        const float psi = -2 * kPi * float(r) / float(minorSegments); // downward across the outer rim
        const glm::vec3 radial(std::cos(phi), 0, std::sin(phi));
        const glm::vec3 n = radial * std::cos(psi) + glm::vec3(0, std::sin(psi), 0);
        return Vertex{radial * majorRadius + n * minorRadius,
                      n,
                      {float(c) / float(majorSegments), float(r) / float(minorSegments)}};
    });
    return m;
}

MeshData Cone(float radius, float height, int segments, bool cap) {
    MeshData m;
    const float h = height * 0.5f;
    const float slant = std::sqrt(radius * radius + height * height);
    AddGrid(m, segments, 1, [&](int c, int r) {
        // Apex normals take the middle of their segment so the tip shades smoothly.
        const float phi = 2 * kPi * (float(c) + (r == 0 ? 0.5f : 0.0f)) / float(segments);
        const glm::vec3 radial(std::cos(phi), 0, std::sin(phi));
        // Perpendicular to the slope: radius 3 and height 4 give slant 5 and normal (0.8, 0.6),
        // against a slope of (3, -4).
        const glm::vec3 n = glm::normalize(radial * (height / slant) + glm::vec3(0, radius / slant, 0));
        const glm::vec3 p = r == 0 ? glm::vec3(0, h, 0) : radial * radius + glm::vec3(0, -h, 0);
        return Vertex{p, n, {float(c) / float(segments), float(r)}};
    });
    if (cap) AddDisc(m, radius, -h, segments, false);
    return m;
}

MeshData Plane(const glm::vec2& size, int subdivisions) {
    MeshData m;
    // Zero or less would divide by zero below.
    subdivisions = std::max(1, subdivisions);
    AddGrid(m, subdivisions, subdivisions, [&](int c, int r) {
        const glm::vec2 t(float(c) / float(subdivisions), float(r) / float(subdivisions));
        // z falls as the rows advance, which makes the triangles face +y and puts the texture's
        // top at +z.
        return Vertex{{(t.x - 0.5f) * size.x, 0, (0.5f - t.y) * size.y}, {0, 1, 0}, t};
    });
    return m;
}

MeshData Quad(const glm::vec2& size) {
    MeshData m;
    AddGrid(m, 1, 1, [&](int c, int r) {
        return Vertex{
            {(float(c) - 0.5f) * size.x, (0.5f - float(r)) * size.y, 0}, {0, 0, -1}, {float(c), float(r)}};
    });
    return m;
}

// Profile points are (radius, height). Walking upward gives outward normals; walking downward
// along a wall turns both normals and triangles inward.
MeshData Lathe(const std::vector<glm::vec2>& profile, int segments, float creaseDegrees) {
    MeshData m;
    if (profile.size() < 2) return m;
    // Each segment of the profile has its own normal in the (radius, height) plane, with the
    // solid on the left of the walk. Corners sharper than the crease get two rings of vertices.
    const size_t n = profile.size();
    std::vector<glm::vec2> segNormal(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const glm::vec2 d = profile[i + 1] - profile[i];
        // The direction turned clockwise: straight up (0, 1) gives (1, 0), away from the axis.
        // Repeated points have no direction and take a fixed normal instead of dividing by zero.
        segNormal[i] = glm::length(d) > 0 ? glm::normalize(glm::vec2(d.y, -d.x)) : glm::vec2(1, 0);
    }
    struct Ring {
        glm::vec2 point;
        glm::vec2 normal;
        float v;
    };
    std::vector<std::vector<Ring>> strips(1);
    // A smaller dot product means a sharper turn. At 30 degrees the limit is 0.866, so a right
    // angle (0) splits and a 20 degree turn (0.94) is smoothed.
    const float cosCrease = std::cos(glm::radians(creaseDegrees));
    float length = 0;
    for (size_t i = 0; i + 1 < n; ++i)
        length += glm::length(profile[i + 1] - profile[i]);
    float walked = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) walked += glm::length(profile[i] - profile[i - 1]);
        const float v = length > 0 ? walked / length : 0;
        if (i == 0) {
            strips.back().push_back({profile[i], segNormal[0], v});
        } else if (i == n - 1) {
            strips.back().push_back({profile[i], segNormal[n - 2], v});
        } else if (glm::dot(segNormal[i - 1], segNormal[i]) < cosCrease) {
            strips.back().push_back({profile[i], segNormal[i - 1], v});
            // The new strip begins at the same point and v, so surface and texture continue while
            // the normal jumps. The last point never splits, so each strip has at least two rings.
            strips.push_back({{profile[i], segNormal[i], v}});
        } else {
            strips.back().push_back({profile[i], glm::normalize(segNormal[i - 1] + segNormal[i]), v});
        }
    }
    for (const auto& strip : strips) {
        // Rows are walked backwards so they run downward along an outer wall (the front).
        const int rows = int(strip.size()) - 1;
        AddGrid(m, segments, rows, [&](int c, int r) {
            const Ring& ring = strip[size_t(rows - r)];
            const float phi = 2 * kPi * float(c) / float(segments);
            const glm::vec3 radial(std::cos(phi), 0, std::sin(phi));
            return Vertex{radial * ring.point.x + glm::vec3(0, ring.point.y, 0),
                          glm::normalize(radial * ring.normal.x + glm::vec3(0, ring.normal.y, 0)),
                          {float(c) / float(segments), 1.0f - ring.v}};
        });
    }
    return m;
}

MeshData Petal(const PetalDef& def) {
    const Spine spine = BendSpine(def.length, def.bend, def.lengthSegments);
    // Chosen so that widest^k = 0.5, where the sine below peaks: widest 0.7 gives k of about 1.94.
    // The clamp avoids the logarithms of 0 and 1.
    const float k = std::log(0.5f) / std::log(std::clamp(def.widest, 0.05f, 0.95f));
    // An exponent below 1 fills out the ends: where the sine is 0.5, an exponent of 0.3 raises it
    // to 0.81.
    const float roundness = glm::mix(1.0f, 0.3f, std::clamp(def.roundTip, 0.0f, 1.0f));
    return TwoSided(def.widthSegments, def.lengthSegments, def.thickness, def.baseColor, def.tipColor,
                    [&](float s, float t) {
                        const float shape =
                            std::pow(std::max(std::sin(kPi * std::pow(t, k)), 0.0f), roundness);
                        // Narrows the lowest 30 percent towards the base.
                        const float claw = glm::mix(0.35f, 1.0f, glm::smoothstep(0.0f, 0.3f, t));
                        const float halfWidth = 0.5f * def.width * std::max(shape * claw, 0.0f);
                        // Recovers the spine step from t, rounding away float error. This works
                        // because the same lengthSegments sizes both the spine and the grid rows.
                        const auto i = size_t(std::lround(t * float(def.lengthSegments)));
                        // Edges lift towards the front with the square of s: cup 0.2 and half
                        // width 0.5 raise the edge by 0.1 but the halfway point by 0.025.
                        return spine.centre[i] + glm::vec3(s * halfWidth, 0, 0) +
                               spine.front[i] * (def.cup * halfWidth * s * s);
                    });
}

MeshData Leaf(const LeafDef& def) {
    const Spine spine = BendSpine(def.length, def.bend, def.lengthSegments);
    // Same rule as in Petal with the widest place fixed at 40 percent of the length; k is about
    // 0.76.
    const float k = std::log(0.5f) / std::log(0.4f);
    return TwoSided(def.widthSegments, def.lengthSegments, def.thickness, def.baseColor, def.tipColor,
                    [&](float s, float t) {
                        // Rounding can put the sine of pi just below zero, and a fractional power
                        // of a negative number is not a number.
                        const float shape = std::pow(std::max(std::sin(kPi * std::pow(t, k)), 0.0f), 1.1f);
                        const float halfWidth = 0.5f * def.width * shape;
                        const auto i = size_t(std::lround(t * float(def.lengthSegments)));
                        // Linear in |s|, unlike the petal's curve, so the halves form a V along
                        // the centre. An even widthSegments puts a column of vertices right on the
                        // crease.
                        return spine.centre[i] + glm::vec3(s * halfWidth, 0, 0) +
                               spine.front[i] * (def.fold * halfWidth * std::abs(s));
                    });
}

} // namespace pb::meshgen
