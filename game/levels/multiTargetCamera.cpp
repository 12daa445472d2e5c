#include "game/levels/multiTargetCamera.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameBackManager.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/controls/FingerPick.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Vagon.h"
#include "game/services/AdOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace {

/// World units kept free around the board inside the band.
constexpr float kBoardMargin = 0.25f;
/// Screen share kept free at the sides and next to the bars.
constexpr float kEdgeShare = 0.015f;
/// The narrowest and widest views the framing may choose (degrees).
constexpr float kNarrowest = 20, kWidest = 110;

std::array<glm::vec3, 8> Corners(const pb::Bounds& b) {
    std::array<glm::vec3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[size_t(i)] = glm::vec3(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
    return c;
}

/// Band edges in normalised screen heights (-1 bottom, 1 top).
glm::vec2 BandNdc(glm::vec2 screen, ScreenBand band) {
    return glm::vec2(2 * band.bottom / screen.y - 1, 2 * band.top / screen.y - 1);
}

/// Heights at which the corners stay inside the band for a half-view slope `t` (tan of half
/// the field of view): every corner at depth d shows at (y − camera) ÷ (d·t).
template <class Points>
glm::vec2 Heights(const Points& corners, float cameraZ, glm::vec2 ndc, float t) {
    float lowest = -1e9f, highest = 1e9f;
    for (const glm::vec3& p : corners) {
        const float d = std::max(0.1f, p.z - cameraZ);
        lowest = std::max(lowest, p.y - ndc.y * d * t);
        highest = std::min(highest, p.y - ndc.x * d * t);
    }
    return glm::vec2(lowest, highest);
}

/// Where a UI element placed on its canvas lands on a screen of `screen` pixels, laid out as
/// the UI lays it out (the element's parent being its canvas); empty when it is not so placed.
pb::RectF OnScreen(const pb::GameObject* element, glm::vec2 screen) {
    const pb::UiRect* rect = element ? element->GetComponent<pb::UiRect>() : nullptr;
    const pb::Transform* parent = element ? element->transform().parent() : nullptr;
    const pb::Canvas* canvas = parent ? parent->gameObject().GetComponent<pb::Canvas>() : nullptr;
    if (!rect || !canvas) return {};
    const float scale = canvas->ScaleFor(screen);
    const pb::RectF placed = rect->PlaceIn(pb::RectF{0, 0, screen.x / scale, screen.y / scale});
    return pb::RectF{placed.x * scale, placed.y * scale, placed.width * scale, placed.height * scale};
}

/// The corners of every mesh (and counter text) under `root`, each pushed out by the board
/// margin in x and y. Corners, not one box: a box round the pot's deep shelf and the board's
/// top would frame a near corner high above the board that nothing fills.
void AddMeshes(std::vector<glm::vec3>& points, const pb::GameObject& root, glm::vec3 shift = glm::vec3(0)) {
    auto add = [&points](const pb::Bounds& local, const glm::mat4& m, glm::vec3 at) {
        glm::vec3 lo(1e9f), hi(-1e9f);
        const auto corners = Corners(local);
        std::array<glm::vec3, 8> world;
        for (size_t i = 0; i < 8; ++i) {
            world[i] = glm::vec3(m * glm::vec4(corners[i], 1)) + at;
            lo = glm::min(lo, world[i]);
            hi = glm::max(hi, world[i]);
        }
        const glm::vec3 mid = (lo + hi) * 0.5f;
        for (glm::vec3 p : world) {
            p.x += p.x < mid.x ? -kBoardMargin : kBoardMargin;
            p.y += p.y < mid.y ? -kBoardMargin : kBoardMargin;
            points.push_back(p);
        }
    };
    std::vector<pb::MeshFilter*> filters;
    root.GetComponentsInChildren(filters);
    for (const pb::MeshFilter* f : filters)
        if (f->mesh && !f->mesh->bounds().empty) add(f->mesh->bounds(), f->transform().localToWorld(), shift);
    std::vector<pb::TextMesh*> texts;
    root.GetComponentsInChildren(texts);
    for (const pb::TextMesh* t : texts) {
        // A counter's text is a line or two high around its point.
        pb::Bounds text;
        text.Add(-glm::vec3(t->size, t->size * 0.6f, 0));
        text.Add(glm::vec3(t->size, t->size * 0.6f, 0));
        add(text, glm::mat4(1), t->transform().position() + shift);
    }
}

} // namespace

BoardFraming FrameBoard(const pb::Bounds& board, float cameraX, float cameraZ, glm::vec2 screen, ScreenBand band,
                        float sidePixels) {
    if (board.empty) return {};
    const auto c = Corners(board);
    return FrameBoard(std::vector<glm::vec3>(c.begin(), c.end()), cameraX, cameraZ, screen, band, sidePixels);
}

BoardFraming FrameBoard(const std::vector<glm::vec3>& corners, float cameraX, float cameraZ, glm::vec2 screen,
                        ScreenBand band, float sidePixels) {
    BoardFraming f;
    if (corners.empty() || screen.x <= 0 || screen.y <= 0 || band.top <= band.bottom) return f;
    const glm::vec2 ndc = BandNdc(screen, band);
    const float aspect = screen.x / screen.y;
    const float side = std::max(0.05f, 1 - 2 * sidePixels / screen.x);
    // Wide enough for the sides...
    float t = std::tan(glm::radians(kNarrowest) * 0.5f);
    for (const glm::vec3& p : corners)
        t = std::max(t, std::abs(p.x - cameraX) / (std::max(0.1f, p.z - cameraZ) * aspect * side));
    // ...and for the band's height: the narrowest view at which some height keeps every corner in.
    float hi = std::tan(glm::radians(kWidest) * 0.5f);
    if (glm::vec2 h = Heights(corners, cameraZ, ndc, t); h.x > h.y) {
        float lo = t;
        for (int i = 0; i < 40; ++i) {
            const float mid = (lo + hi) * 0.5f;
            h = Heights(corners, cameraZ, ndc, mid);
            (h.x <= h.y ? hi : lo) = mid;
        }
        t = hi;
    }
    const glm::vec2 h = Heights(corners, cameraZ, ndc, t);
    f.y = (h.x + h.y) * 0.5f;
    f.fieldOfView = glm::degrees(2 * std::atan(t));
    return f;
}

glm::vec2 HeightsKeepingBoard(const pb::Bounds& board, float cameraZ, glm::vec2 screen, ScreenBand band,
                              float fieldOfView) {
    if (board.empty || screen.y <= 0) return glm::vec2(1, 0);
    return Heights(Corners(board), cameraZ, BandNdc(screen, band), std::tan(glm::radians(fieldOfView) * 0.5f));
}

glm::vec2 HeightsKeepingBoard(const std::vector<glm::vec3>& points, float cameraZ, glm::vec2 screen, ScreenBand band,
                              float fieldOfView) {
    if (points.empty() || screen.y <= 0) return glm::vec2(1, 0);
    return Heights(points, cameraZ, BandNdc(screen, band), std::tan(glm::radians(fieldOfView) * 0.5f));
}

ScreenBand LevelScreenBand(pb::World& world, glm::vec2 screen, bool startHint) {
    ScreenBand band{0, screen.y};
    GameC* game = GameC::Instance();
    MenuUI* menu = game ? game->MenuUI() : nullptr;
    auto below = [&](const pb::GameObject* e) {
        const pb::RectF r = OnScreen(e, screen);
        if (r.height > 0) band.top = std::min(band.top, r.y);
    };
    auto above = [&](const pb::GameObject* e) {
        const pb::RectF r = OnScreen(e, screen);
        if (r.height > 0) band.bottom = std::max(band.bottom, r.y + r.height);
    };
    if (menu) {
        // The level panel's title, stage strip and buttons (the keys strip shows only once a
        // key is caught, over a board already in play).
        if (UIForm* panel = menu->PlaneForm.base())
            for (const char* name : {"Level", "StageBg", "StageActive", "HomeBtn", "RestartBtn"})
                below(panel->gameObject().Find(name));
        if (UIForm* coins = menu->CoinsForm.Get())
            for (const auto& child : coins->gameObject().children()) below(child.get());
        // The start hint bounds the band on the side of the screen it stands on.
        if (startHint) {
            const pb::GameObject* hint = menu->tapToPin.Get();
            const pb::RectF r = OnScreen(hint, screen);
            if (r.height > 0 && r.y + r.height * 0.5f > screen.y * 0.5f) below(hint);
            else if (r.height > 0) above(hint);
        }
    }
    if (const AdOverlay* ads = world.FindComponent<AdOverlay>(true)) above(ads->gameObject().Find("Banner"));
    const float edge = kEdgeShare * screen.y;
    band.bottom = std::min(screen.y, band.bottom + edge);
    band.top = std::max(band.bottom, band.top - edge);
    return band;
}

std::vector<glm::vec3> LevelBoardPoints(const BallGameScene& scene) {
    std::vector<glm::vec3> b;
    for (const auto& h : scene.Balls)
        if (const Ball* ball = h.Get()) AddMeshes(b, ball->gameObject());
    auto control = [&b](const pb::GameObject& g) {
        AddMeshes(b, g);
        // A cart shows all of its run.
        if (const auto* cart = g.GetComponent<Vagon>()) AddMeshes(b, g, glm::vec3(cart->Distance, 0, 0));
    };
    for (const auto& h : scene.Controls)
        if (const GameElement* c = h.Get()) control(c->gameObject());
    if (const Pin* start = scene.StartPin.Get()) control(start->gameObject());
    if (const Box* pot = scene.Box.Get()) AddMeshes(b, pot->gameObject());
    // The glass board every level stands in (docs/level-format.md).
    if (const pb::GameObject* board = scene.gameObject().Find("Board")) AddMeshes(b, *board);
    return b;
}

pb::Bounds LevelBoardBounds(const BallGameScene& scene) {
    pb::Bounds b;
    for (const glm::vec3& p : LevelBoardPoints(scene)) b.Add(p);
    return b;
}

void multiTargetCamera::FrameLevel(const BallGameScene& scene, float playZoom) {
    pb::Camera* c = cam.Get();
    if (!c) return;
    framedLevel_ = const_cast<BallGameScene*>(&scene);
    playZoom_ = playZoom;
    const glm::vec2 screen(c->targetSize());
    framedScreen_ = screen;
    const std::vector<glm::vec3> board = LevelBoardPoints(scene);
    const glm::vec3 at = transform().position();
    follow_ = at;
    followVelocity_ = glm::vec3(0);
    const ScreenBand band = LevelScreenBand(world(), screen, scene.StartPin.IsSet());
    const BoardFraming f = FrameBoard(board, at.x, at.z, screen, band, kEdgeShare * screen.x);
    if (f.fieldOfView <= 0) return;
    transform().SetPosition(glm::vec3(at.x, f.y, at.z));
    c->fieldOfView = f.fieldOfView;
    // Play keeps the start's frame, the board as big as the band allows, so no control moves
    // away from a finger when play starts; the follow keeps the board in the band. The band of
    // play (hint bar gone) is framed instead when the start's hint took room from it.
    const ScreenBand playBand = LevelScreenBand(world(), screen, false);
    const BoardFraming p = FrameBoard(board, at.x, at.z, screen, playBand, kEdgeShare * screen.x);
    minZoom = maxZoom = p.fieldOfView > 0 ? p.fieldOfView : std::max(playZoom, f.fieldOfView);
    const glm::vec2 keep = HeightsKeepingBoard(board, at.z, screen, playBand, maxZoom);
    const float low = keep.x <= keep.y ? keep.x : f.y, high = keep.x <= keep.y ? keep.y : f.y;
    extentMin_ = minPos;
    extentMax_ = maxPos;
    minPos.y = low;
    maxPos.y = high;
    framed_ = true;
}

float multiTargetCamera::FollowHeight() const { return framed_ ? follow_.y : transform().position().y; }

void multiTargetCamera::ReleaseBand() {
    minPos = extentMin_;
    maxPos = extentMax_;
    framed_ = false;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 out = target + (change + temp) * decay;
    // Never past the goal: a step that would overshoot lands on it and stops.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = glm::vec3(0);
    }
    return out;
}

void multiTargetCamera::Init() {
    GameElement::Init();
    cam = gameObject().GetComponent<pb::Camera>();
    interactable = false;
    // The follower lives on the permanent camera: the last level's motion must not carry over.
    velocity = glm::vec3(0);
    framed_ = false;
}

void multiTargetCamera::SetInteractable(bool v) {
    interactable = v;
    startPosition = transform().position();
}

void multiTargetCamera::SetExtent(glm::vec3 minView, glm::vec3 maxView) {
    minPos = minView;
    maxPos = maxView;
}

void multiTargetCamera::AddTarget(pb::GameObject& node) { targets.emplace_back(&node); }

void multiTargetCamera::RemoveTarget(const pb::GameObject& node) {
    const pb::Handle<pb::GameObject> h(&node);
    std::erase_if(targets, [&h](const pb::Handle<pb::GameObject>& t) { return t == h; });
}

bool multiTargetCamera::TargetBounds(glm::vec3& min, glm::vec3& max) const {
    bool any = false;
    for (const auto& t : targets) {
        const pb::GameObject* g = t.Get();
        if (!g) continue;
        const glm::vec3 p = g->transform().position();
        min = any ? glm::min(min, p) : p;
        max = any ? glm::max(max, p) : p;
        any = true;
    }
    return any;
}

float multiTargetCamera::ZoomGoal() const {
    glm::vec3 min(0), max(0);
    const float spread = TargetBounds(min, max) ? max.x - min.x : 0.0f;
    return maxZoom + (minZoom - maxZoom) * pb::Clamp01(spread / zoomLimiter);
}

void multiTargetCamera::CoverViewWithBackdrop() {
    const pb::Camera* c = cam.Get();
    GameC* game = GameC::Instance();
    GameBackManager* back = game ? game->GameBackManager.Get() : nullptr;
    if (!c || !back || back->transform().parent() != &transform()) return;
    const auto* filter = back->GetComponent<pb::MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->bounds().empty) return;
    if (backdropScale_ <= 0) backdropScale_ = back->transform().localScale().x;
    // The picture keeps its shape and grows until it fills a view wider than it was made for.
    const glm::vec3 size = filter->mesh->bounds().size() * backdropScale_;
    const float high = 2 * back->transform().localPosition().z * std::tan(glm::radians(c->fieldOfView) * 0.5f);
    const float grow = std::max({1.0f, high / std::max(size.y, 0.01f), high * c->aspect() / std::max(size.x, 0.01f)});
    back->transform().SetLocalScale(glm::vec3(backdropScale_ * grow));
}

void multiTargetCamera::LateUpdate() {
    CoverViewWithBackdrop();
    // A window resized while the level waits for play is framed again.
    if (!interactable)
        if (const BallGameScene* level = framedLevel_.Get())
            if (const pb::Camera* c = cam.Get(); c && glm::vec2(c->targetSize()) != framedScreen_) {
                minPos = extentMin_;
                maxPos = extentMax_;
                FrameLevel(*level, playZoom_);
            }
    glm::vec3 min(0), max(0);
    held_ = false;
    if (!interactable || !TargetBounds(min, max)) return;
    const float dt = world().clock().deltaTime();
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 goal(startPosition.x, std::min(std::max(centre.y + offset.y, minPos.y), maxPos.y), startPosition.z);
    // The height lost balls are judged from follows the balls whatever the view does.
    if (framed_) {
        const float y = std::min(std::max(centre.y + offset.y, extentMin_.y), extentMax_.y);
        follow_ = SmoothDamp(follow_, glm::vec3(follow_.x, y, follow_.z), followVelocity_, smoothTime, dt);
    }
    // A control under a finger stays under it: the view (its height and its zoom) waits until
    // the finger lifts, so a drag measures against the board it started on.
    if (finger::DownOnControl(world())) {
        held_ = true;
        velocity = glm::vec3(0);
        return;
    }
    pb::Camera* c = cam.Get();
    transform().SetPosition(SmoothDamp(transform().position(), goal, velocity, smoothTime, dt));
    if (c) c->fieldOfView += (ZoomGoal() - c->fieldOfView) * pb::Clamp01(dt);
}

} // namespace game
