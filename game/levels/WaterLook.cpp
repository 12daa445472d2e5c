#include "game/levels/WaterLook.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/hazards/Water.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

/// The pane behind the board reaches ±4.45; the water is sorted into columns this wide.
constexpr float kPaneHalfWidth = 4.45f;
constexpr float kColumn = 0.22f;
constexpr int kColumns = int(2 * kPaneHalfWidth / kColumn) + 1;
/// Pieces further apart than this one above the other are drops, not one body.
constexpr float kRunGap = 0.34f;
/// A piece's radius, and how far the drawn body reaches past its pieces' middles.
constexpr float kPiece = 0.11f, kReach = 0.13f;
/// Water this deep below the surface is the deep colour.
constexpr float kDeep = 1.0f;
/// A top piece slower than this lies still: its run is a pool with a surface.
constexpr float kStill = 1.5f;
/// A drop that flies or falls alone.
const glm::vec4 kDropColour = pb::Hex(0x3C92E6, 0.92f);
/// The layer the backdrop's water camera draws.
constexpr int kWaterLayer = 4;

/// The surface's slow swell at `x`: the water is never quite still.
float Sway(float x, float t) { return 0.03f * std::sin(t * 2.4f + x * 2.1f) + 0.012f * std::sin(t * 3.7f - x * 5.3f); }

/// Light under the surface, deep blue below; slow ripples of light move through it.
glm::vec4 BodyColour(float depth, float x, float y, float t) {
    const float k = std::pow(std::clamp(depth / kDeep, 0.0f, 1.0f), 0.8f);
    glm::vec4 c = glm::mix(pb::Hex(0x3DA8F2, 0.66f), pb::Hex(0x1B56C4, 0.84f), k);
    if (depth > 0.1f) {
        const float ripple = 0.09f * std::sin(t * 2.0f + x * 4.1f + y * 3.3f) * std::sin(t * 1.3f - x * 2.7f + y * 5.0f);
        c = glm::vec4(glm::clamp(glm::vec3(c) + ripple, 0.0f, 1.0f), c.a);
    }
    return c;
}

void Quad(pb::MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc,
          glm::vec4 cd) {
    // a b on top (left, right), c d below them.
    const auto base = uint32_t(m.positions.size());
    for (const auto& [p, col] : {std::pair{a, ca}, std::pair{b, cb}, std::pair{c, cc}, std::pair{d, cd}}) {
        m.positions.push_back(p);
        m.normals.emplace_back(0, 0, -1);
        m.uvs.emplace_back(0, 0);
        m.colors.push_back(col);
    }
    m.AddTriangle(base, base + 2, base + 1);
    m.AddTriangle(base + 1, base + 2, base + 3);
}

/// The neighbour run in `runs` that is part of the same body as `r`, if any.
const WaterLook::Run* Beside(const std::vector<WaterLook::Run>& runs, const WaterLook::Run& r) {
    const WaterLook::Run* best = nullptr;
    for (const WaterLook::Run& n : runs) {
        if (!WaterLook::IsBody(n) || n.bottom - kRunGap > r.top || n.top + kRunGap < r.bottom) continue;
        if (!best || std::abs(n.top - r.top) < std::abs(best->top - r.top)) best = &n;
    }
    return best && std::abs(best->top - r.top) < 0.6f ? best : nullptr;
}

} // namespace

int WaterLook::ColumnOf(float x) { return std::clamp(int((x + kPaneHalfWidth) / kColumn), 0, kColumns - 1); }

float WaterLook::ColumnMiddle(int c) { return -kPaneHalfWidth + (float(c) + 0.5f) * kColumn; }

std::vector<std::vector<WaterLook::Run>> WaterLook::RunsOf(const std::vector<glm::vec2>& points,
                                                           const std::vector<float>& speeds) {
    // A piece counts in every column its round body reaches into, so a pool has no column
    // without water in it.
    std::vector<std::vector<size_t>> byColumn(kColumns);
    for (size_t i = 0; i < points.size(); ++i)
        for (int c = ColumnOf(points[i].x - kPiece); c <= ColumnOf(points[i].x + kPiece); ++c)
            if (std::abs(points[i].x - ColumnMiddle(c)) <= kColumn * 0.5f + kPiece) byColumn[size_t(c)].push_back(i);
    std::vector<std::vector<Run>> runs(kColumns);
    for (size_t c = 0; c < byColumn.size(); ++c) {
        std::vector<size_t>& ids = byColumn[c];
        std::sort(ids.begin(), ids.end(), [&](size_t a, size_t b) { return points[a].y > points[b].y; });
        for (size_t k = 0; k < ids.size(); ++k) {
            const glm::vec2 p = points[ids[k]];
            if (k == 0 || runs[c].back().bottom - p.y > kRunGap) runs[c].push_back(Run{p.y, p.y, p.x, p.x, 0, 0.0f, false});
            Run& r = runs[c].back();
            r.bottom = p.y;
            r.minX = std::min(r.minX, p.x);
            r.maxX = std::max(r.maxX, p.x);
            r.speed = (r.speed * float(r.count) + speeds[ids[k]]) / float(r.count + 1);
            ++r.count;
        }
        for (Run& r : runs[c]) r.settled = r.speed < kStill;
    }
    return runs;
}

void WaterLook::Update(pb::World& world, pb::GameObject& parent, const BallGameScene& scene, float t) {
    std::vector<const Water*> pieces;
    std::vector<glm::vec2> points;
    std::vector<float> speeds;
    for (const auto& h : scene.Waters)
        if (const Water* w = h.Get(); w && w->gameObject().activeInHierarchy()) {
            pieces.push_back(w);
            points.emplace_back(w->transform().position());
            const pb::Rigidbody* body = w->GetComponent<pb::Rigidbody>();
            speeds.push_back(body ? glm::length(body->velocity()) : 0.0f);
        }
    const std::vector<std::vector<Run>> runs = RunsOf(points, speeds);

    // A piece inside a body is drawn by the body; a drop on its own keeps its soft disc.
    for (size_t i = 0; i < pieces.size(); ++i) {
        bool inBody = false;
        for (const Run& r : runs[size_t(ColumnOf(points[i].x))])
            if (IsBody(r) && points[i].y <= r.top + 1e-4f && points[i].y >= r.bottom - 1e-4f) inBody = true;
        for (const char* part : {"Body", "Shine"})
            if (pb::GameObject* g = pieces[i]->gameObject().Find(part))
                if (auto* r = g->GetComponent<pb::MeshRenderer>(); r && r->enabled() == inBody) {
                    r->SetEnabled(!inBody);
                    if (!inBody && part[0] == 'B') r->material().color = kDropColour;
                }
    }

    if (!pool_) {
        pb::GameObject* g = world.CreateObject("WaterPool", &parent);
        g->SetLayer(kWaterLayer);
        auto material = pb::Material::Unlit(glm::vec4(1));
        material->transparent = true;
        material->doubleSided = true;
        mesh_ = pb::MakeMesh(pb::MeshData{}, "WaterPool");
        pb::AddMesh(*g, mesh_, material)->sortingOrder = 4;
        pool_ = g;
    }
    pb::MeshData m;
    const glm::vec3 origin = parent.transform().position();
    float deepestHeight = 0;
    glm::vec2 deepestAt{0};
    for (int c = 0; c < kColumns; ++c)
        for (const Run& r : runs[size_t(c)]) {
            if (!IsBody(r)) continue;
            const Run* left = c > 0 ? Beside(runs[size_t(c - 1)], r) : nullptr;
            const Run* right = c + 1 < kColumns ? Beside(runs[size_t(c + 1)], r) : nullptr;
            const float mid = ColumnMiddle(c);
            // A body's outer columns end where its water does, not at the column's edge.
            const float xl = left ? mid - kColumn * 0.5f : std::max(mid - kColumn * 0.5f, r.minX - kReach) - 0.02f;
            const float xr = right ? mid + kColumn * 0.5f : std::min(mid + kColumn * 0.5f, r.maxX + kReach) + 0.02f;
            // The surface runs smoothly from column to column.
            const float topL = (left ? (r.top + left->top) * 0.5f : r.top) + kReach + Sway(xl, t);
            const float topR = (right ? (r.top + right->top) * 0.5f : r.top) + kReach + Sway(xr, t);
            // The floor of a pool on a slope runs down it smoothly too.
            const float bottomL = (left ? std::max(r.bottom, left->bottom) : r.bottom) - kReach;
            const float bottomR = (right ? std::max(r.bottom, right->bottom) : r.bottom) - kReach;
            const float z = -0.3f;
            auto at = [&](float x, float y, float dz = 0) { return glm::vec3(x, y, z + dz) - origin; };
            // Rows by depth under the surface: close together near it, wider below.
            float prev = 0;
            for (const float d : {0.08f, 0.3f, 0.65f, 1.0f, 1.4f, 1.9f, 2.5f, 3.2f, 4.0f, 6.0f}) {
                const float yl0 = std::max(topL - prev, bottomL), yr0 = std::max(topR - prev, bottomR);
                const float yl1 = std::max(topL - d, bottomL), yr1 = std::max(topR - d, bottomR);
                if (yl0 <= bottomL + 1e-3f && yr0 <= bottomR + 1e-3f) break;
                Quad(m, at(xl, yl0), at(xr, yr0), at(xl, yl1), at(xr, yr1), BodyColour(prev, xl, yl0, t),
                     BodyColour(prev, xr, yr0, t), BodyColour(d, xl, yl1, t), BodyColour(d, xr, yr1, t));
                prev = d;
            }
            {
                // The surface: a bright line with a glint that travels along it, and a soft
                // glow of light just under it.
                const float glintL = 0.85f + 0.15f * std::sin(t * 1.6f - xl * 1.7f);
                const float glintR = 0.85f + 0.15f * std::sin(t * 1.6f - xr * 1.7f);
                const glm::vec4 glow(0.88f, 0.97f, 1.0f, 0.45f), none(0.88f, 0.97f, 1.0f, 0.0f);
                Quad(m, at(xl, topL - 0.04f, -0.01f), at(xr, topR - 0.04f, -0.01f), at(xl, topL - 0.26f, -0.01f),
                     at(xr, topR - 0.26f, -0.01f), glow, glow, none, none);
                Quad(m, at(xl, topL + 0.045f, -0.02f), at(xr, topR + 0.045f, -0.02f), at(xl, topL - 0.045f, -0.02f),
                     at(xr, topR - 0.045f, -0.02f), glm::vec4(1, 1, 1, glintL), glm::vec4(1, 1, 1, glintR),
                     glm::vec4(1, 1, 1, glintL * 0.8f), glm::vec4(1, 1, 1, glintR * 0.8f));
                if (r.top - r.bottom > deepestHeight) deepestHeight = r.top - r.bottom, deepestAt = {mid, r.bottom};
            }
        }
    mesh_->SetData(std::move(m));

    // A few bubbles rise through the deepest part of a pool and burst at its surface.
    if (!bubbles_) {
        pb::GameObject* g = world.CreateObject("WaterBubbles", &parent);
        g->SetLayer(kWaterLayer);
        auto* ps = g->AddComponent<pb::ParticleSystem>();
        ps->sortingOrder = 6;
        ps->def.burstCount = 0;
        ps->def.rate = 7;
        ps->def.loop = true;
        ps->def.speedMin = 0.5f;
        ps->def.speedMax = 0.8f;
        ps->def.coneAngle = 10;
        ps->def.spawnRadius = 0.3f;
        ps->def.startSize = 0.15f;
        ps->def.endSize = 0.22f;
        ps->def.colorOverLife = {glm::vec4(1, 1, 1, 0), glm::vec4(1, 1, 1, 0.95f), glm::vec4(1, 1, 1, 0.6f)};
        ps->def.gravity = glm::vec3(0);
        ps->def.drag = 0;
        ps->def.maxParticles = 24;
        ps->def.seed = 11;
        bubbles_ = g;
    }
    if (pb::GameObject* g = bubbles_.Get()) {
        const bool deep = deepestHeight > 0.3f;
        if (g->activeSelf() != deep) g->SetActive(deep);
        if (deep) {
            g->transform().SetPosition(glm::vec3(deepestAt.x, deepestAt.y + 0.05f, -0.4f));
            if (auto* ps = g->GetComponent<pb::ParticleSystem>()) {
                ps->def.lifetimeMax = std::clamp((deepestHeight + 0.1f) / ps->def.speedMax, 0.3f, 2.5f);
                ps->def.lifetimeMin = ps->def.lifetimeMax * 0.7f;
            }
        }
    }
}

} // namespace game
