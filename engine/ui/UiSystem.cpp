#include "engine/ui/UiSystem.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace pb {

struct UiSystem::Item {
    GameObject* object;
    Handle<GameObject> handle; ///< hit tests may come after a hook destroyed the object
    RectF rect;
    UiXform visual;
    UiXform hit;
    glm::vec2 pivot;
    int clip;
};

struct UiSystem::Pass {
    Handle<Canvas> canvas;
    float scale;
    std::vector<Item> items;
};

struct UiSystem::Clip {
    RectF draw;
    RectF hit;
};

namespace {

void CollectCanvases(GameObject& g, std::vector<Canvas*>& out) {
    if (!g.activeInHierarchy()) return;
    if (auto* c = g.GetComponent<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
    for (auto& ch : g.children()) CollectCanvases(*ch, out);
}

bool HasEnabled(const GameObject& g, auto pred) {
    for (auto& c : g.components())
        if (c->IsAlive() && c->isActiveAndEnabled() && pred(*c)) return true;
    return false;
}

UiXform Scaled(const UiXform& x, float s) { return {x.offset * s, x.scale * s}; }

} // namespace

UiSystem::UiSystem(World& world) : WorldSystem(world) {
    // Canvases enabled before the system existed register now.
    std::vector<Canvas*> found;
    for (auto& s : world.scenes())
        for (auto& r : s->roots()) CollectCanvases(*r, found);
    for (Canvas* c : found) RegisterCanvas(*c);
}

UiSystem::~UiSystem() = default;

void UiSystem::RegisterCanvas(Canvas& c) {
    UnregisterCanvas(c);
    canvases_.push_back({Handle<Canvas>(&c), nextOrder_++});
}

void UiSystem::UnregisterCanvas(Canvas& c) {
    std::erase_if(canvases_, [&](const CanvasEntry& e) { return !e.canvas || e.canvas.Get() == &c; });
}

glm::vec2 UiSystem::screenSize() const {
    if (fixedScreen_) return *fixedScreen_;
    if (auto* r = world().GetSystem<RenderSystem>()) return glm::vec2(r->viewportSize());
    return {1080.0f, 1920.0f};
}

void UiSystem::Layout() {
    ++layoutPasses_;
    screen_ = screenSize();
    passes_.clear();
    clips_.clear();
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    std::vector<CanvasEntry> order = canvases_;
    std::stable_sort(order.begin(), order.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        const int sa = a.canvas->sortOrder, sb = b.canvas->sortOrder;
        return sa != sb ? sa < sb : a.order < b.order;
    });
    for (const CanvasEntry& e : order) {
        Canvas* c = e.canvas.Get();
        if (!c->isActiveAndEnabled()) continue;
        bool nested = false;
        for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
            if (auto* outer = p->GetComponent<Canvas>()) nested = outer->isActiveAndEnabled();
        if (nested) continue;
        c->scale_ = c->ScaleFor(screen_);
        c->size_ = screen_ / c->scale_;
        passes_.push_back({Handle<Canvas>(c), c->scale_, {}});
        Visit(c->gameObject(), RectF{0, 0, c->size_.x, c->size_.y}, {}, {}, -1, true, passes_.back());
    }
    laidOut_ = true;
}

void UiSystem::Visit(GameObject& g, const RectF& parentRect, const UiXform& parentVisual, const UiXform& parentHit,
                     int clip, bool root, Pass& pass) {
    if (!g.activeInHierarchy()) return;
    UiRect* r = g.GetComponent<UiRect>();
    RectF rect = root || !r ? parentRect : r->PlaceIn(parentRect);

    GridLayoutGroup* grid = g.GetComponent<GridLayoutGroup>();
    if (grid && !grid->isActiveAndEnabled()) grid = nullptr;
    std::vector<UiRect*> laid;
    if (grid) {
        for (auto& ch : g.children())
            if (ch->activeInHierarchy())
                if (auto* cr = ch->GetComponent<UiRect>(); cr && !cr->ignoreLayout) laid.push_back(cr);
        if (grid->fitContentHeight && r && !root) {
            r->sizeDelta.y += grid->PreferredHeight(int(laid.size()), rect.width) - rect.height;
            rect = r->PlaceIn(parentRect);
        }
    }

    const glm::vec2 pivot = r ? r->pivot : glm::vec2(0.5f);
    const glm::vec2 pivotPoint = rect.min() + rect.size() * pivot;
    const glm::vec3 ls = g.transform().localScale();
    const glm::vec2 own = root ? glm::vec2(1.0f) : glm::vec2(ls.x, ls.y);
    const glm::vec2 feedback = r && !root ? r->feedbackScale : glm::vec2(1.0f);
    const UiXform visual = parentVisual.Then(UiXform::ScaleAbout(pivotPoint, own * feedback));
    const UiXform hit = parentHit.Then(UiXform::ScaleAbout(pivotPoint, own));
    if (r) {
        r->rect_ = rect;
        r->visual_ = visual;
        r->hit_ = hit;
        r->canvasScale_ = pass.scale;
    }
    pass.items.push_back({&g, Handle<GameObject>(&g), rect, visual, hit, pivot, clip});

    int childClip = clip;
    if (auto* sr = g.GetComponent<ScrollRect>(); sr && sr->isActiveAndEnabled() && sr->clipContent) {
        Clip c{Scaled(visual, pass.scale).Apply(rect), Scaled(hit, pass.scale).Apply(rect)};
        if (clip >= 0) {
            c.draw = clips_[size_t(clip)].draw.Intersect(c.draw);
            c.hit = clips_[size_t(clip)].hit.Intersect(c.hit);
        }
        clips_.push_back(c);
        childClip = int(clips_.size()) - 1;
    }
    if (grid) grid->Arrange(rect, laid);
    for (auto& ch : g.children()) Visit(*ch, rect, visual, hit, childClip, false, pass);
}

bool UiSystem::IsHitTarget(const GameObject& g) {
    return HasEnabled(g, [](Component& c) {
        if (auto* gr = dynamic_cast<Graphic*>(&c)) return gr->raycastTarget;
        return dynamic_cast<ScrollRect*>(&c) != nullptr;
    });
}

UiSystem::Hit UiSystem::HitTest(glm::vec2 screen) {
    if (!laidOut_) Layout();
    for (auto p = passes_.rbegin(); p != passes_.rend(); ++p) {
        for (auto it = p->items.rbegin(); it != p->items.rend(); ++it) {
            GameObject* live = it->handle.Get();
            if (!live || !live->activeInHierarchy() || !IsHitTarget(*live)) continue;
            GameObject& g = *live;
            if (!Scaled(it->hit, p->scale).Apply(it->rect).Contains(screen)) continue;
            if (it->clip >= 0 && !clips_[size_t(it->clip)].hit.Contains(screen)) continue;
            return {&g, p->canvas.Get()};
        }
    }
    return {};
}

GameObject* UiSystem::PressTarget(GameObject& element) const {
    for (GameObject* g = &element; g; g = g->parent()) {
        if (HasEnabled(*g, [](Component& c) { return dynamic_cast<UiPointerHandler*>(&c) != nullptr; })) return g;
        if (g->GetComponent<Canvas>()) break;
    }
    return &element;
}

GameObject* UiSystem::DragHandlerAbove(GameObject& target) const {
    auto drags = [](const GameObject& g) {
        return HasEnabled(g, [](Component& c) { return dynamic_cast<UiDragHandler*>(&c) != nullptr; });
    };
    if (drags(target)) return nullptr;
    for (GameObject* g = &target; g && !g->GetComponent<Canvas>(); g = g->parent()) {
        GameObject* up = g->parent();
        if (up && drags(*up)) return up;
    }
    return nullptr;
}

void UiSystem::SetFocus(InputField* field) {
    InputField* old = focused_.Get();
    if (old == field) return;
    focused_ = Handle<InputField>(field);
    if (field) {
        field->focused_ = true;
        field->focusTime_ = world().clock().unscaledTime();
    }
    if (old) {
        old->focused_ = false;
        old->onEndEdit.Notify(old->text);
    }
    if (!old || !field) OnTextInputChanged.Notify(field != nullptr);
}

InputField* UiSystem::focused() const {
    InputField* f = focused_.Get();
    return f && f->focused_ ? f : nullptr;
}

void UiSystem::DebugLabel(const RectF& rect, std::string text, float fontSize, glm::vec4 color) {
    labels_.push_back({rect, std::move(text), fontSize, color});
}

void UiSystem::Draw(UiPainter& painter) {
    Layout();
    painter.Begin(screen_);
    std::optional<RectF> current;
    painter.SetClip(current);
    int currentClip = -1;
    std::vector<Graphic*> graphics;
    for (const Pass& p : passes_) {
        for (const Item& it : p.items) {
            if (it.clip != currentClip) {
                currentClip = it.clip;
                current = it.clip >= 0 ? std::optional<RectF>(clips_[size_t(it.clip)].draw) : std::nullopt;
                painter.SetClip(current);
            }
            graphics.clear();
            it.object->GetComponents(graphics);
            for (Graphic* gr : graphics) {
                if (!gr->isActiveAndEnabled()) continue;
                UiDrawContext ctx{painter, textMeasurer(), it.rect, Scaled(it.visual, p.scale), it.pivot, current};
                gr->Draw(ctx);
            }
        }
    }
    if (currentClip >= 0) painter.SetClip(std::nullopt);

    if (!labels_.empty()) {
        const float scale = Canvas::ScaleFor(screen_, {1080.0f, 1920.0f}, CanvasScaleMode::MatchWidthOrHeight, 0.5f);
        for (const Label& l : labels_) {
            TextSettings s;
            s.fontSize = l.fontSize;
            s.alignment = TextAnchor::UpperLeft;
            const TextLayoutResult tl = LayoutText(l.text, l.rect.size(), s, textMeasurer());
            for (const TextLine& line : tl.lines) {
                if (line.end == line.begin) continue;
                UiTextRun run;
                run.text = std::string_view(l.text).substr(line.begin, line.end - line.begin);
                run.origin = (l.rect.min() + glm::vec2(line.x, line.baseline)) * scale;
                run.fontSize = tl.fontSize * scale;
                run.color = l.color;
                run.outlineWidth = 2 * scale;
                painter.DrawText(run);
            }
        }
    }
    painter.End();
}

void UiSystem::OnLateFrame(float) { Layout(); }

void UiSystem::OnRender() {
    if (painter_) Draw(*painter_);
}

void UiSystem::OnEndFrame() {
    // The end of the frame frees destroyed objects: the layout's pointers must not outlive it.
    passes_.clear();
    clips_.clear();
    laidOut_ = false;
    labels_.clear();
}

} // namespace pb
