/*
 * Turns the registered canvases into a flat, back-to-front list of placed elements, and draws and
 * hit tests from it. EnsureLayout compares stored inputs with live ones and runs Layout when
 * something differs. Layout sorts the canvases, gives each outermost active one a Pass, and Visit
 * walks its tree to fill the items and the shared clips_. Draw reads the list forwards and HitTest
 * backwards, both after EnsureLayout. PressTarget and DragHandlerAbove climb from an element to
 * the one that handles the pointer.
 */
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

/// What an element's placement depends on besides the hierarchy, compared every frame.
struct UiSystem::Inputs {
    glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f}, anchoredPosition{0.0f};
    glm::vec2 feedback{0.0f}, scale{0.0f};
    bool ignoreLayout = false;
    bool clip = false;
    glm::vec2 cellSize{0.0f}, spacing{0.0f};
    glm::vec4 padding{0.0f};
    glm::ivec4 gridModes{0};
    int constraintCount = 0;
    bool fitContentHeight = false;
    // Compares all fields exactly, so a new placement setting must be added here and filled in
    // ReadInputs, or changing it will not trigger a layout.
    bool operator==(const Inputs&) const = default;
};

// The canvas settings that affect scale or stacking, compared in the same way.
struct UiSystem::CanvasInputs {
    glm::vec2 referenceResolution{0.0f};
    int scaleMode = 0;
    float match = 0;
    int sortOrder = 0;
    bool operator==(const CanvasInputs&) const = default;
};

// One visited element. Items are stored parent before child and in sibling order, which is the
// drawing order.
struct UiSystem::Item {
    GameObject* object;
    Handle<GameObject> handle; ///< hit tests may come after a hook destroyed the object
    RectF rect;
    UiXform visual;
    UiXform hit;
    glm::vec2 pivot;
    // Index into clips_, or -1 for no clip; an index stays valid while clips_ grows.
    int clip;
    // Valid while the world's hierarchy version is the one laid out.
    UiRect* uiRect;
    GridLayoutGroup* grid;
    ScrollRect* scroll;
    Inputs inputs;
};

// The laid-out tree of one outermost canvas, including the canvases nested in it.
struct UiSystem::Pass {
    Handle<Canvas> canvas;
    float scale;
    std::vector<Item> items;
    Canvas* canvasRaw = nullptr;
    CanvasInputs inputs;
};

// A scroll area's limits in screen pixels, already intersected with those around it. The hit rect
// leaves out the feedback scale.
struct UiSystem::Clip {
    RectF draw;
    RectF hit;
};

namespace {

// An inactive object ends the walk, since nothing below it can be active in the hierarchy.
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

// Takes a transform into canvas units on to screen pixels; offset and scale must both be
// multiplied.
UiXform Scaled(const UiXform& x, float s) { return {x.offset * s, x.scale * s}; }

template <typename T>
bool IsAn(const Component& c) {
    return detail::IsA<T>(c);
}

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
    // Removing the old entry first prevents duplicates and gives a canvas that registers again a
    // new, later order.
    UnregisterCanvas(c);
    canvases_.push_back({Handle<Canvas>(&c), nextOrder_++});
}

void UiSystem::UnregisterCanvas(Canvas& c) {
    // Entries whose canvas is gone are swept out on the way.
    std::erase_if(canvases_, [&](const CanvasEntry& e) { return !e.canvas || e.canvas.Get() == &c; });
}

glm::vec2 UiSystem::screenSize() const {
    // A fixed size wins over the renderer's viewport; without either, a portrait screen of
    // 1080x1920 is assumed.
    if (fixedScreen_) return *fixedScreen_;
    if (auto* r = world().GetSystem<RenderSystem>()) return glm::vec2(r->viewportSize());
    return {1080.0f, 1920.0f};
}

UiSystem::CanvasInputs UiSystem::ReadCanvas(const Canvas& c) {
    return {c.referenceResolution, int(c.scaleMode), c.matchWidthOrHeight, c.sortOrder};
}

// Fields of components the element lacks keep their defaults, so they compare equal from frame to
// frame.
UiSystem::Inputs UiSystem::ReadInputs(const Item& it) {
    Inputs in;
    const glm::vec3 ls = it.object->transform().localScale();
    in.scale = {ls.x, ls.y};
    if (const UiRect* r = it.uiRect) {
        in.anchorMin = r->anchorMin;
        in.anchorMax = r->anchorMax;
        in.pivot = r->pivot;
        in.sizeDelta = r->sizeDelta;
        in.anchoredPosition = r->anchoredPosition;
        in.feedback = r->feedbackScale;
        in.ignoreLayout = r->ignoreLayout;
    }
    if (const GridLayoutGroup* g = it.grid) {
        in.cellSize = g->cellSize;
        in.spacing = g->spacing;
        in.padding = {g->padding.left, g->padding.right, g->padding.top, g->padding.bottom};
        in.gridModes = {int(g->startCorner), int(g->startAxis), int(g->childAlignment), int(g->constraint)};
        in.constraintCount = g->constraintCount;
        in.fitContentHeight = g->fitContentHeight;
    }
    if (const ScrollRect* s = it.scroll) in.clip = s->clipContent;
    return in;
}

bool UiSystem::LayoutChanged() const {
    // This test must come first: the loops below follow raw pointers, which hold only while the
    // hierarchy version is the one laid out.
    if (!laidOut_ || laidOutVersion_ != world().hierarchyVersion() || screenSize() != screen_) return true;
    for (const Pass& p : passes_) {
        if (ReadCanvas(*p.canvasRaw) != p.inputs) return true;
        for (const Item& it : p.items)
            if (ReadInputs(it) != it.inputs) return true;
    }
    return false;
}

bool UiSystem::EnsureLayout() {
    if (!LayoutChanged()) return false;
    Layout();
    return true;
}

void UiSystem::Layout() {
    ++layoutPasses_;
    screen_ = screenSize();
    clips_.clear();
    // Dead handles must go before the sort, whose comparison dereferences each canvas.
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    order_.assign(canvases_.begin(), canvases_.end());
    // Lower sortOrder comes first and so lies further back; canvases with equal values stack in
    // the order they were registered.
    std::stable_sort(order_.begin(), order_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        const int sa = a.canvas->sortOrder, sb = b.canvas->sortOrder;
        return sa != sb ? sa < sb : a.order < b.order;
    });
    size_t used = 0;
    for (const CanvasEntry& e : order_) {
        Canvas* c = e.canvas.Get();
        if (!c->isActiveAndEnabled()) continue;
        // A canvas inside an active one is visited with the outer tree, so a pass of its own would
        // draw it twice. Disabled outer canvases do not count.
        bool nested = false;
        for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
            if (auto* outer = p->GetComponent<Canvas>()) nested = outer->isActiveAndEnabled();
        if (nested) continue;
        c->scale_ = c->ScaleFor(screen_);
        c->size_ = screen_ / c->scale_;
        if (used == passes_.size()) passes_.emplace_back();
        // Passes are reused by position, so a frame with the same canvases needs few new
        // allocations.
        Pass& pass = passes_[used++];
        pass.canvas = Handle<Canvas>(c);
        pass.scale = c->scale_;
        pass.items.clear(); // keeps its room for the next pass
        pass.canvasRaw = c;
        Visit(c->gameObject(), RectF{0, 0, c->size_.x, c->size_.y}, {}, {}, -1, true, pass);
    }
    // Drops passes left from a layout that had more canvases.
    passes_.resize(used);
    // Read after the whole pass: grids drive their children's fields while it runs.
    for (Pass& p : passes_) {
        p.inputs = ReadCanvas(*p.canvasRaw);
        for (Item& it : p.items) it.inputs = ReadInputs(it);
    }
    laidOut_ = true;
    laidOutVersion_ = world().hierarchyVersion();
}

// Places one element, records it and then does the same for its children. Rects stay unscaled in
// canvas units, while the scales gather in two transforms: visual for drawing and hit for pointer
// tests.
void UiSystem::Visit(GameObject& g, const RectF& parentRect, const UiXform& parentVisual, const UiXform& parentHit,
                     int clip, bool root, Pass& pass) {
    if (!g.activeInHierarchy()) return;
    UiRect* r = g.GetComponent<UiRect>();
    // The canvas object fills the whole canvas whatever its own UiRect says; an object without a
    // UiRect passes its parent's rect on.
    RectF rect = root || !r ? parentRect : r->PlaceIn(parentRect);

    GridLayoutGroup* grid = g.GetComponent<GridLayoutGroup>();
    if (grid && !grid->isActiveAndEnabled()) grid = nullptr;
    if (grid) {
        laid_.clear();
        for (auto& ch : g.children())
            if (ch->activeInHierarchy())
                if (auto* cr = ch->GetComponent<UiRect>(); cr && !cr->ignoreLayout) laid_.push_back(cr);
        if (grid->fitContentHeight && r && !root) {
            // Adds the difference instead of setting the height, which also works with stretched
            // anchors. A rect 300 high that needs 450 raises sizeDelta.y by 150, from 100 to 250
            // for example.
            r->sizeDelta.y += grid->PreferredHeight(int(laid_.size()), rect.width) - rect.height;
            rect = r->PlaceIn(parentRect);
        }
    }

    const glm::vec2 pivot = r ? r->pivot : glm::vec2(0.5f);
    const glm::vec2 pivotPoint = rect.min() + rect.size() * pivot;
    const glm::vec3 ls = g.transform().localScale();
    // The root's local scale is ignored, as the canvas scale is applied separately through
    // pass.scale.
    const glm::vec2 own = root ? glm::vec2(1.0f) : glm::vec2(ls.x, ls.y);
    const glm::vec2 feedback = r && !root ? r->feedbackScale : glm::vec2(1.0f);
    const UiXform visual = parentVisual.Then(UiXform::ScaleAbout(pivotPoint, own * feedback));
    // Leaves feedback out here, and through parentHit for the whole subtree, so a pressed button
    // keeps its full touch area.
    const UiXform hit = parentHit.Then(UiXform::ScaleAbout(pivotPoint, own));
    if (r) {
        r->rect_ = rect;
        r->visual_ = visual;
        r->hit_ = hit;
        r->canvasScale_ = pass.scale;
    }
    ScrollRect* sr = g.GetComponent<ScrollRect>();
    if (sr && !sr->isActiveAndEnabled()) sr = nullptr;
    // Recorded before the children, so they draw over it. The inputs stay empty until Layout reads
    // them at the end.
    pass.items.push_back({&g, Handle<GameObject>(&g), rect, visual, hit, pivot, clip, r, grid, sr, {}});

    int childClip = clip;
    // The new clip goes to the children; the scroll element itself keeps the clip it was given.
    if (sr && sr->clipContent) {
        Clip c{Scaled(visual, pass.scale).Apply(rect), Scaled(hit, pass.scale).Apply(rect)};
        // Intersecting with the outer clip keeps a nested scroll area from showing or taking hits
        // outside its parent's.
        if (clip >= 0) {
            c.draw = clips_[size_t(clip)].draw.Intersect(c.draw);
            c.hit = clips_[size_t(clip)].hit.Intersect(c.hit);
        }
        clips_.push_back(c);
        childClip = int(clips_.size()) - 1;
    }
    if (grid) grid->Arrange(rect, laid_); // before the children: nested grids reuse laid_
    for (auto& ch : g.children()) Visit(*ch, rect, visual, hit, childClip, false, pass);
}

// A ScrollRect counts even without a graphic, so the gaps between its items can still be hit.
bool UiSystem::IsHitTarget(const GameObject& g) {
    return HasEnabled(g, [](Component& c) {
        if (auto* gr = detail::As<Graphic>(&c)) return gr->raycastTarget;
        return IsAn<ScrollRect>(c);
    });
}

UiSystem::Hit UiSystem::HitTest(glm::vec2 screen) {
    EnsureLayout();
    // Walks canvases and items backwards, so the first match is the topmost element.
    for (auto p = passes_.rbegin(); p != passes_.rend(); ++p) {
        for (auto it = p->items.rbegin(); it != p->items.rend(); ++it) {
            // Goes through the handle rather than the raw pointer and checks the active state
            // again, since either may have changed since the layout.
            GameObject* live = it->handle.Get();
            if (!live || !live->activeInHierarchy() || !IsHitTarget(*live)) continue;
            GameObject& g = *live;
            if (!Scaled(it->hit, p->scale).Apply(it->rect).Contains(screen)) continue;
            // The part of an element scrolled out of view takes no hits.
            if (it->clip >= 0 && !clips_[size_t(it->clip)].hit.Contains(screen)) continue;
            return {&g, p->canvas.Get()};
        }
    }
    return {};
}

// Finds the nearest object, from the element upwards, with an enabled pointer handler. The canvas
// object is still checked before the climb stops; with no handler found, the element itself is the
// target.
GameObject* UiSystem::PressTarget(GameObject& element) const {
    for (GameObject* g = &element; g; g = g->parent()) {
        if (HasEnabled(*g, [](Component& c) { return IsAn<UiPointerHandler>(c); })) return g;
        if (g->GetComponent<Canvas>()) break;
    }
    return &element;
}

// Finds the nearest drag handler above a target that does not handle drags itself, such as a
// scroll area around a button. It returns null when the target does.
GameObject* UiSystem::DragHandlerAbove(GameObject& target) const {
    auto drags = [](const GameObject& g) {
        return HasEnabled(g, [](Component& c) { return IsAn<UiDragHandler>(c); });
    };
    if (drags(target)) return nullptr;
    for (GameObject* g = &target; g && !g->GetComponent<Canvas>(); g = g->parent()) {
        GameObject* up = g->parent();
        // Checks the parent before the loop condition sees it, so a handler on the canvas object
        // itself is still found.
        if (up && drags(*up)) return up;
    }
    return nullptr;
}

void UiSystem::SetFocus(InputField* field) {
    InputField* old = focused_.Get();
    // Setting the same focus again must not end the edit or restart the focus time.
    if (old == field) return;
    focused_ = Handle<InputField>(field);
    if (field) {
        field->focused_ = true;
        field->focusTime_ = world().clock().unscaledTime();
    }
    // The old field is told after focused_ has moved on, so a listener that asks for the focus
    // sees the new state.
    if (old) {
        old->focused_ = false;
        old->onEndEdit.Notify(old->text);
    }
    // Reports only changes between some focus and none; moving straight from one field to another
    // sends nothing.
    if (!old || !field) OnTextInputChanged.Notify(field != nullptr);
}

InputField* UiSystem::focused() const {
    InputField* f = focused_.Get();
    // Both the handle and the field's own flag must agree, so a field that has cleared its flag no
    // longer counts.
    return f && f->focused_ ? f : nullptr;
}

void UiSystem::DebugLabel(const RectF& rect, std::string text, float fontSize, glm::vec4 color) {
    // Queued until the end of the frame; Draw leaves the queue alone, so drawing twice in a frame
    // shows the labels both times.
    labels_.push_back({rect, std::move(text), fontSize, color});
}

void UiSystem::Draw(UiPainter& painter) {
    EnsureLayout();
    painter.Begin(screen_);
    std::optional<RectF> current;
    // Clears any clip the painter still holds, to match currentClip starting at -1.
    painter.SetClip(current);
    int currentClip = -1;
    std::vector<Graphic*>& graphics = graphics_;
    for (const Pass& p : passes_) {
        for (const Item& it : p.items) {
            // Neighbouring items often share a clip, so the painter is told only when the index
            // changes.
            if (it.clip != currentClip) {
                currentClip = it.clip;
                current = it.clip >= 0 ? std::optional<RectF>(clips_[size_t(it.clip)].draw) : std::nullopt;
                painter.SetClip(current);
            }
            // The list is a member reused between items to keep its storage, so it must be emptied
            // before GetComponents.
            graphics.clear();
            it.object->GetComponents(graphics);
            for (Graphic* gr : graphics) {
                if (!gr->isActiveAndEnabled()) continue;
                // The rect stays in canvas units and the transform carries it to pixels, so
                // graphics can lay out their content before scaling.
                UiDrawContext ctx{painter, textMeasurer(), it.rect, Scaled(it.visual, p.scale), it.pivot, current};
                gr->Draw(ctx);
            }
        }
    }
    // Labels are drawn without a limit, so a clip left by the last item must be lifted first.
    if (currentClip >= 0) painter.SetClip(std::nullopt);

    if (!labels_.empty()) {
        // Labels use a fixed 1080x1920 reference of their own, so their size does not depend on
        // the settings of any canvas.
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
                // Lines are laid out in label units relative to the label's bottom-left, so the
                // position is added first and the sum scaled to pixels.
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

// Brings placements up to date late in the frame even when nothing is drawn, so rects can be read
// without a painter.
void UiSystem::OnLateFrame(float) { EnsureLayout(); }

void UiSystem::OnRender() {
    if (painter_) Draw(*painter_);
}

void UiSystem::OnEndFrame() {
    // The layout outlives the frame: the end of the frame frees destroyed objects, but a
    // destroy changes the hierarchy version, so no pointer of the old layout is read again.
    labels_.clear();
}

} // namespace pb
