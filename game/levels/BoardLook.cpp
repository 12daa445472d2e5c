/*
 * Dresses a level's board and helps balls leave it. It picks one of four styles, measures where
 * the outer glass leaves the sides open, and builds the frame round the pane from those gaps.
 * Awake finds the openings before building, because side rails, bolts and lamps are laid out round
 * them; Start then trims the drawn tops of the glass to the same frame line. During play, a ball
 * found outside the sides is pushed towards the viewer, who is on the negative z side. Openings
 * are kept in world heights but the frame is built in the board's own space, so the board's y is
 * converted wherever they meet.
 */
#include "game/levels/BoardLook.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelShapes.h"
#include "game/levels/hazards/Water.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {

/// The outer glass stands at x = ±4.3, 0.3 thick; the pane behind it reaches ±4.45.
constexpr float kOuterX = 4.3f;
// The frame is laid out from these sizes and the pane's position, not from the pane object's
// scale, so a pane of another size needs them changed too.
constexpr float kPaneHalfWidth = 4.45f, kPaneHalfHeight = 8.3f;
/// How far the glass walls' faces stand in front of the balls' plane (they are 0.7 deep).
constexpr float kGlassFront = 0.35f;
/// A ball this far out has left the board.
constexpr float kOutside = 4.62f;
/// Where the funnel leaves the outer walls and where the board's glass ends above.
constexpr float kFunnelTop = -4.0f, kBoardTop = 6.6f;
// The narrowest gap that counts as an opening; a smaller one gets ordinary unbroken rail.
constexpr float kBallWidth = 0.5f;
/// How fast a ball that left the board heads towards the viewer.
constexpr float kAwaySpeed = 3.5f;

// Scales first and moves after, so the offset `p` is not itself scaled.
glm::mat4 At(glm::vec3 p, glm::vec3 scale = glm::vec3(1)) {
    return glm::scale(glm::translate(glm::mat4(1), p), scale);
}

// Built on the first call and kept for the rest of the program, so references into it stay valid.
// The first entry doubles as the fallback for unknown names, so its place matters.
const std::array<BoardStyle, 4>& Styles() {
    static const std::array<BoardStyle, 4> styles{{
        // name, frame, plate, trim, edge, backing, rail width, corner, props
        {"glass", pb::Hex(0x6E96D6), pb::Hex(0x8FB4E8), pb::Hex(0xE8F4FF), pb::Hex(0x2F5FB8),
         pb::Hex(0xFFFFFF, 0x52 / 255.0f), 0.26f, 0.5f, BoardStyle::Props::None},
        {"workshop", pb::Hex(0xA86B3C), pb::Hex(0xE2B98A), pb::Hex(0xF2C14E), pb::Hex(0x6B3A17),
         pb::Hex(0xFFF1DC, 0x5A / 255.0f), 0.42f, 0.2f, BoardStyle::Props::Bolts},
        {"hazard", pb::Hex(0x56606E), pb::Hex(0x9AA6B4), pb::Hex(0xFFC629), pb::Hex(0xE8452C),
         pb::Hex(0xE4ECF4, 0x5A / 255.0f), 0.4f, 0.08f, BoardStyle::Props::HazardBand},
        {"night", pb::Hex(0x3A2D6E), pb::Hex(0x9486D6), pb::Hex(0xFF7AC8), pb::Hex(0x7AF0FF),
         pb::Hex(0xEEE8FF, 0x60 / 255.0f), 0.34f, 0.62f, BoardStyle::Props::Lamps},
    }};
    return styles;
}

/// A quarter of a rail bent round a corner (towards `quarter`'s signs) about `centre`: the
/// straight rails' rounded cross-section (`section` wide across and deep, its edges rounded by
/// `round`) swept round the bend, so the corner is one smooth piece.
pb::MeshData CornerBend(glm::vec3 centre, glm::vec2 quarter, float bend, glm::vec2 section, float round) {
    constexpr int kAlong = 18, kPerEdge = 4;
    std::vector<glm::vec2> profile, normals;
    // The centres of the rounded edges. `round` must not exceed half of either side, or these turn
    // negative and the outline crosses itself. A width of 0.26 with a rounding of 0.13 gives
    // half.x = 0, which makes the front a full half circle.
    const glm::vec2 half = section * 0.5f - glm::vec2(round);
    const glm::vec2 corners[4] = {{half.x, half.y}, {-half.x, half.y}, {-half.x, -half.y}, {half.x, -half.y}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= kPerEdge; ++i) {
            // Each corner covers its own quarter turn with both ends included, so neighbouring
            // corners have the same normal where a flat side joins them and that side shades flat.
            // Five points a corner make a ring of 20.
            const float a = glm::radians(90.0f * (float(c) + float(i) / kPerEdge));
            const glm::vec2 n(std::cos(a), std::sin(a));
            profile.push_back(corners[c] + n * round);
            normals.push_back(n);
        }
    pb::MeshData m;
    const auto ring = uint32_t(profile.size());
    for (int k = 0; k <= kAlong; ++k) {
        const float t = glm::radians(90.0f * float(k) / kAlong);
        // At 0° the ring meets a side rail, at 90° the top or bottom one. The tube has no end
        // caps: the straight rails run half a width past the joins and hide them.
        const glm::vec3 out(quarter.x * std::cos(t), quarter.y * std::sin(t), 0);
        for (size_t j = 0; j < profile.size(); ++j) {
            // The profile's x is measured outwards from the bend's middle line and its y goes into
            // the depth. A bend of 0.5 with a width of 0.26 therefore spans radii from 0.37 to
            // 0.63.
            m.positions.push_back(centre + out * (bend + profile[j].x) + glm::vec3(0, 0, profile[j].y));
            m.normals.push_back(glm::normalize(out * normals[j].x + glm::vec3(0, 0, normals[j].y)));
            m.uvs.emplace_back(0, 0);
        }
    }
    for (uint32_t k = 0; k < uint32_t(kAlong); ++k)
        for (uint32_t j = 0; j < ring; ++j) {
            // Neighbouring rings share their vertices, and `% ring` joins the outline's last point
            // to its first, which closes the tube.
            const uint32_t a = k * ring + j, b = k * ring + (j + 1) % ring, c = a + ring, d = b + ring;
            // Face outwards whichever way the quarter turns.
            const glm::vec3 n = m.normals[a] + m.normals[d];
            // One negative sign in `quarter` mirrors the sweep and reverses the winding, while two
            // cancel out. Comparing the quad's geometric normal with its stored ones settles the
            // order without counting signs.
            const bool keep = glm::dot(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]), n) > 0;
            if (keep) m.AddTriangle(a, b, c), m.AddTriangle(b, d, c);
            else m.AddTriangle(a, c, b), m.AddTriangle(b, c, d);
        }
    return m;
}

} // namespace

const BoardStyle& BoardStyleNamed(const std::string& name) {
    for (const BoardStyle& s : Styles())
        if (s.name == name) return s;
    return Styles()[0];
}

// Gathers the heights each side's walls cover, sorts them and sweeps upwards, remembering how high
// the glass has reached. From -4 to 6.6, walls covering -4.2 to 1 and 2 to 7 leave one opening, 1
// to 2. A side with no matching wall is open over the full range. Openings come out lowest first
// within a side, which BuildFrame relies on.
std::vector<BoardOpening> FindBoardOpenings(const pb::GameObject& levelRoot, float bottom, float top) {
    std::vector<BoardOpening> out;
    for (const float side : {-1.0f, 1.0f}) {
        // The y ranges the side's outer glass covers, round ends included.
        std::vector<glm::vec2> covered;
        for (const auto& child : levelRoot.children()) {
            const GlassWall* wall = child->GetComponent<GlassWall>();
            if (!wall || child->name() != (side < 0 ? "OuterLeft" : "OuterRight")) continue;
            const glm::mat4& m = child->transform().localToWorld();
            const glm::vec3 a(m * glm::vec4(-0.5f * wall->size.x, 0, 0, 1)), b(m * glm::vec4(0.5f * wall->size.x, 0, 0, 1));
            // Both ends must stand within 0.4 of the side's line, so a wall that leans well
            // inwards does not count as closing the side.
            if (std::abs(a.x - side * kOuterX) > 0.4f || std::abs(b.x - side * kOuterX) > 0.4f) continue;
            covered.emplace_back(std::min(a.y, b.y), std::max(a.y, b.y));
        }
        std::sort(covered.begin(), covered.end(), [](glm::vec2 l, glm::vec2 r) { return l.x < r.x; });
        float reached = bottom;
        auto gap = [&](float from, float to) {
            if (to - from >= kBallWidth) out.push_back({side, from, to});
        };
        for (const glm::vec2& c : covered) {
            if (c.x > reached) gap(reached, std::min(c.x, top));
            // A short wall beside a longer one must not pull the reached height back down, or
            // covered glass would be reported as open.
            reached = std::max(reached, c.y);
            if (reached >= top) break;
        }
        if (reached < top) gap(reached, top);
    }
    return out;
}

// Without a parent there are no openings, so the frame comes out unbroken and FixedUpdate has
// nothing to do.
void BoardLook::Awake() {
    const BoardStyle& s = BoardStyleNamed(style);
    if (const pb::Transform* parent = transform().parent())
        openings_ = FindBoardOpenings(parent->gameObject(), kFunnelTop, kBoardTop);
    if (pb::GameObject* b = backing.Get())
        if (auto* r = b->GetComponent<pb::MeshRenderer>()) r->material().color = s.backing;
    // The object held in `frame` takes the plate's colour; `s.frame` colours the rails that
    // BuildFrame makes.
    if (pb::GameObject* f = frame.Get())
        if (auto* r = f->GetComponent<pb::MeshRenderer>()) r->material().color = s.plate;
    BuildFrame(s);
}

// The middle lines lie half a rail beyond the pane's edge, less 0.08, so the rails overlap the
// pane and leave no slit. For "glass" the side rails stand at 4.45 + 0.13 - 0.08 = 4.5. Start and
// BuildFrame both take the line from here, so glass and frame agree.
BoardLook::FrameLine BoardLook::FrameLineOf(const BoardStyle& s, float paneY) {
    const float w = s.railWidth;
    FrameLine f;
    f.x = kPaneHalfWidth + w * 0.5f - 0.08f;
    f.top = paneY + kPaneHalfHeight + w * 0.5f - 0.08f;
    f.bottom = paneY - kPaneHalfHeight - w * 0.5f + 0.08f;
    // A board with round corners bends its frame round them; the others meet square.
    const float corner = std::max(s.corner, w * 0.5f);
    // The limit keeps the inner side of a bend at a radius above 0.7 of the rail's width. "glass"
    // (0.5 against 0.312) and "night" (0.62 against 0.408) bend; "workshop" (0.21 against 0.504)
    // and "hazard" (0.2 against 0.48) stay square.
    f.bend = corner > w * 1.2f ? corner : 0.0f;
    return f;
}

// Follows a quarter circle over the corner, `into` being the distance past the point where the
// bend begins. With x 4.5 and bend 0.5, `at` 4.3 gives into 0.3 and a root of 0.4, so 0.1 below
// the top. From the side rail's middle outwards the height stays at the bend's foot, which also
// keeps the root from going negative.
float BoardLook::FrameLine::TopAt(float at) const {
    const float into = std::abs(at) - (x - bend);
    if (bend <= 0 || into <= 0) return top;
    if (into >= bend) return top - bend;
    return top - bend + std::sqrt(bend * bend - into * into);
}

void BoardLook::Start() {
    const pb::GameObject* paneObject = backing.Get();
    const pb::Transform* parent = transform().parent();
    if (!paneObject || !parent) return;
    const FrameLine line = FrameLineOf(BoardStyleNamed(style), paneObject->transform().localPosition().y);
    const glm::vec3 board = transform().position();
    for (const auto& child : parent->gameObject().children()) {
        GlassWall* wall = child->GetComponent<GlassWall>();
        if (!wall || (child->name() != "OuterLeft" && child->name() != "OuterRight")) continue;
        const glm::mat4& m = child->transform().localToWorld();
        const glm::vec3 a(m * glm::vec4(-0.5f * wall->size.x, 0, 0, 1)), b(m * glm::vec4(0.5f * wall->size.x, 0, 0, 1));
        const glm::vec3 upper = a.y > b.y ? a : b;
        // TopAt works in the board's space, so x goes in relative to the board and the board's
        // height is added back.
        const float limit = board.y + line.TopAt(upper.x - board.x);
        // The margin leaves alone walls that pass the line only by rounding. The second argument
        // says which end to cut: true for the wall's +x end.
        if (upper.y > limit + 0.01f) wall->DrawShortened(upper.y - limit, upper == b);
    }
}

// Sorts the pieces by material into rails, shiny trim and glowing lamps; each group becomes one
// mesh on one child object. Without a pane there is nothing to measure from, and no frame is made.
void BoardLook::BuildFrame(const BoardStyle& s) {
    const pb::GameObject* paneObject = backing.Get();
    if (!paneObject) return;
    // The rails in the board's own space: the pane's middle and size.
    const glm::vec3 pane = paneObject->transform().localPosition();
    const float halfW = kPaneHalfWidth;
    const float boardY = transform().position().y;
    // The frame is as deep as the board: from behind the pane to in front of the glass walls'
    // faces, so seen in perspective no wall shows past it and the walls end inside it.
    const float back = pane.z + 0.14f, front = -(kGlassFront + 0.07f);
    // `z` is the middle of the depth, so `z - depth * 0.5f` further down is the frame's front
    // face.
    const float w = s.railWidth, depth = back - front, z = (back + front) * 0.5f;
    const FrameLine line = FrameLineOf(s, pane.y);
    const float x = line.x, yTop = line.top, yBottom = line.bottom;
    pb::MeshData rails;
    pb::MeshData trim;
    const float radius = std::min(w * 0.5f, 0.16f);
    auto rail = [&](glm::vec3 from, glm::vec3 to, glm::vec4 colour) {
        // The extra `w` along the length carries a rail half a width past both its ends. That
        // fills the square corners, where two rails cross.
        const glm::vec3 mid = (from + to) * 0.5f, size = glm::abs(to - from) + glm::vec3(w, w, depth);
        rails.Append(pb::meshgen::RoundedBox(glm::vec3(size.x, size.y, depth), radius, 3), At(mid), colour);
    };
    auto knob = [&](glm::vec3 at, float r, glm::vec4 colour) {
        // The sphere is centred on the frame's front face and flattened, so only a low dome stands
        // out.
        trim.Append(pb::meshgen::Sphere(r, 14, 8), At(at - glm::vec3(0, 0, depth * 0.5f), glm::vec3(1, 1, 0.55f)), colour);
    };
    const float corner = std::max(s.corner, w * 0.5f);
    const float bend = line.bend;
    if (bend > 0)
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f})
                rails.Append(CornerBend(glm::vec3(sx * (x - bend), sy > 0 ? yTop - bend : yBottom + bend, z),
                                        glm::vec2(sx, sy), bend, glm::vec2(w, depth), radius),
                             glm::mat4(1), s.frame);
    // Top and bottom run between the corners; the sides are cut where the glass opens.
    if (s.props == BoardStyle::Props::HazardBand) {
        // Warning blocks along the top: this board's balls meet spikes, fire and bombs.
        const int blocks = 14;
        // For "hazard" x is 4.57 and the corner 0.2, which gives a band 9.02 long and blocks about
        // 0.64 wide.
        const float span = 2 * (x - corner * 0.3f);
        for (int i = 0; i < blocks; ++i) {
            const float x0 = -span / 2 + span * float(i) / blocks, x1 = x0 + span / blocks;
            rails.Append(pb::meshgen::Box(glm::vec3(x1 - x0, w, depth)), At(glm::vec3((x0 + x1) / 2, yTop, z)),
                         i % 2 ? pb::Hex(0x2A2E36) : s.trim);
        }
    } else {
        rail(glm::vec3(-x + bend, yTop, z), glm::vec3(x - bend, yTop, z), s.frame);
    }
    rail(glm::vec3(-x + bend, yBottom, z), glm::vec3(x - bend, yBottom, z), s.frame);
    for (const float side : {-1.0f, 1.0f}) {
        std::vector<glm::vec2> open;
        for (const BoardOpening& o : openings_)
            if (o.side == side) open.emplace_back(o.low - boardY, o.high - boardY);
        // `from` is the top of what has been dealt with so far. Each opening adds the rail below
        // it and moves `from` to its upper end; the last piece closes up to the corner.
        float from = yBottom + bend;
        auto piece = [&](float a, float b) {
            if (b - a > 0.05f) rail(glm::vec3(side * x, a, z), glm::vec3(side * x, b, z), s.frame);
        };
        for (const glm::vec2& o : open) {
            piece(from, o.x);
            // The frame ends, capped, on both sides of the opening: a visible edge, with arrows
            // out of the board between them, so a ball that leaves here plainly goes out.
            for (const float end : {o.x, o.y})
                trim.Append(pb::meshgen::RoundedBox(glm::vec3(w * 2.2f, 0.13f, 0.42f), 0.05f, 2),
                            At(glm::vec3(side * (x - w * 0.3f), end, front + 0.16f)), s.edge);
            // One arrow for each full 0.7 of height, but at least one. An opening 2 high gets two,
            // at 0.5 and 1.5 above its foot; one 0.5 high gets a single arrow in its middle.
            const int arrows = std::max(1, int((o.y - o.x) / 0.7f));
            for (int i = 0; i < arrows; ++i) {
                const float ay = o.x + (o.y - o.x) * (float(i) + 0.5f) / float(arrows);
                for (const float arm : {1.0f, -1.0f}) {
                    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(side * (halfW - 0.22f), ay + arm * 0.09f, pane.z - 0.07f));
                    // The two arms tilt opposite ways and meet at their outer ends, and `side`
                    // mirrors them, so the arrow points away from the board on either side.
                    m = glm::rotate(m, glm::radians(side * arm * -40.0f), glm::vec3(0, 0, 1));
                    trim.Append(pb::meshgen::RoundedBox(glm::vec3(0.3f, 0.07f, 0.02f), 0.03f, 2), m,
                                glm::vec4(glm::vec3(s.edge), 0.9f));
                }
            }
            from = o.y;
        }
        piece(from, yTop - bend);
    }
    // Props that tell the family at a glance.
    if (s.props == BoardStyle::Props::Bolts || s.props == BoardStyle::Props::HazardBand) {
        for (const float sx : {-1.0f, 1.0f})
            for (const float y : {yTop, yBottom}) knob(glm::vec3(sx * x, y, z), w * 0.34f, s.trim);
        if (s.props == BoardStyle::Props::Bolts)
            for (const float sx : {-1.0f, 1.0f})
                for (float y = yBottom + 3.0f; y < yTop - 1.5f; y += 3.0f) {
                    const float wy = y + boardY;
                    // Openings are in world heights, hence `wy`. The 0.4 margin also keeps bolts
                    // off the caps at an opening's ends.
                    const bool inOpening = std::any_of(openings_.begin(), openings_.end(), [&](const BoardOpening& o) {
                        return o.side == sx && wy > o.low - 0.4f && wy < o.high + 0.4f;
                    });
                    if (!inOpening) knob(glm::vec3(sx * x, y, z), w * 0.3f, s.trim);
                }
    }
    pb::GameObject* railsObject = world().CreateObject("Rails", &gameObject());
    // The material is white because the colours were given piece by piece when the mesh was put
    // together.
    pb::AddMesh(*railsObject, pb::MakeMesh(std::move(rails)), pb::Material::Lit(glm::vec4(1)));
    if (!trim.positions.empty()) {
        pb::GameObject* trimObject = world().CreateObject("Trim", &gameObject());
        auto m = pb::Material::Lit(glm::vec4(1));
        m->specular = 0.9f;
        m->shininess = 70;
        pb::AddMesh(*trimObject, pb::MakeMesh(std::move(trim)), m);
    }
    if (s.props == BoardStyle::Props::Lamps) {
        // A string of lamps round the top: the evening boards.
        pb::MeshData lamps;
        const std::array<glm::vec4, 3> colours{pb::Hex(0xFF7AC8), pb::Hex(0x7AF0FF), pb::Hex(0xFFE27A)};
        int n = 0;
        const float inset = std::max(0.6f, bend);
        // Nine steps make ten lamps; the 0.01 keeps rounding from dropping the last one.
        for (float lx = -x + inset; lx <= x - inset + 0.01f; lx += (2 * x - 2 * inset) / 9, ++n)
            lamps.Append(pb::meshgen::Sphere(0.13f, 12, 8), At(glm::vec3(lx, yTop, z - depth * 0.5f)), colours[size_t(n) % 3]);
        for (const float sx : {-1.0f, 1.0f})
            for (float y = yTop - 2.0f; y > yBottom + 1.0f; y -= 2.6f, ++n) {
                const float wy = y + boardY;
                const bool inOpening = std::any_of(openings_.begin(), openings_.end(), [&](const BoardOpening& o) {
                    return o.side == sx && wy > o.low - 0.4f && wy < o.high + 0.4f;
                });
                if (!inOpening)
                    lamps.Append(pb::meshgen::Sphere(0.11f, 12, 8), At(glm::vec3(sx * x, y, z - depth * 0.5f)),
                                 colours[size_t(n) % 3]);
            }
        pb::GameObject* lampObject = world().CreateObject("Lamps", &gameObject());
        auto m = pb::Material::Lit(glm::vec4(1));
        m->emission = 0.85f;
        m->specular = 1.0f;
        pb::AddMesh(*lampObject, pb::MakeMesh(std::move(lamps)), m);
    }
}

// Watches for balls beyond the sides and sends each one off a single time. Balls more than 1 below
// the funnel's top are left alone, however far out they are.
void BoardLook::FixedUpdate() {
    if (openings_.empty()) return;
    const pb::Transform* parent = transform().parent();
    const BallGameScene* scene = parent ? parent->gameObject().GetComponent<BallGameScene>() : nullptr;
    if (!scene) return;
    for (const pb::Handle<Ball>& h : scene->ActiveBalls) {
        Ball* ball = h.Get();
        if (!ball) continue;
        const glm::vec3 p = ball->transform().position();
        if (std::abs(p.x) < kOutside || p.y < kFunnelTop - 1.0f) continue;
        // Without this check the velocity would be set again on every step while the ball is
        // outside.
        if (std::find(sentAway_.begin(), sentAway_.end(), h) != sentAway_.end()) continue;
        sentAway_.push_back(h);
        if (pb::Rigidbody* body = ball->GetComponent<pb::Rigidbody>()) {
            // Out of the plane and towards the viewer: it falls in front of the board, clear of
            // its frame, into the catch below.
            body->SetConstraints(pb::RigidbodyConstraints::None);
            const glm::vec3 v = body->velocity();
            // Only the z speed is replaced, so the ball keeps its sideways and falling motion.
            body->SetVelocity(glm::vec3(v.x, v.y, -kAwaySpeed));
        }
    }
}

void BoardLook::LateUpdate() {
    const pb::Transform* parent = transform().parent();
    const BallGameScene* scene = parent ? parent->gameObject().GetComponent<BallGameScene>() : nullptr;
    if (!scene || scene->Waters.empty()) return;
    water_.Update(world(), gameObject(), *scene, float(world().clock().time()));
}

} // namespace game
