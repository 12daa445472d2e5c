/*
 * Connects the UI to the renderer: it draws UI quads and text into a 2D draw list and measures
 * text with the loaded fonts. The bridge registers its painter as the UI's text measurer and
 * subscribes to the overlay event, where it sets the draw list as target, runs UiSystem::Draw and
 * clears the target again. Sprite names are resolved through caches that live as long as the
 * painter.
 */
#include "engine/ui/UiRenderBridge.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureGen.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace pb {

namespace {

Rect ToRect(const RectF& r) { return {r.x, r.y, r.width, r.height}; }

} // namespace

RenderUiPainter::RenderUiPainter(World& world)
    : world_(world), regular_(Font::Default(false)), bold_(Font::Default(true)) {
    if (!regular_) log::Warning("UI: no font found; text will not show");
}

RenderUiPainter::~RenderUiPainter() = default;

// Bold text falls back to the regular font when there is no bold one. The result is null when
// neither can serve, so callers must check it.
Font* RenderUiPainter::FontFor(bool bold) const {
    if (bold && bold_) return bold_.get();
    return regular_.get();
}

// Looks in the generated icons first, then in the world's resources, and then tries to generate an
// icon. Resource textures are not stored in icons_, so one added later under a missing name is
// found on the next call.
std::shared_ptr<Texture> RenderUiPainter::Sprite(std::string_view name) const {
    const std::string key(name);
    if (auto it = icons_.find(key); it != icons_.end()) return it->second;
    if (auto t = world_.resources().Get<Texture>(key)) return t;
    static const std::pair<const char*, texgen::Icon> kIcons[] = {
        {"icon/coin", texgen::Icon::Coin}, {"icon/key", texgen::Icon::Key},   {"icon/star", texgen::Icon::Star},
        {"icon/lock", texgen::Icon::Lock}, {"icon/play", texgen::Icon::Play}, {"icon/cart", texgen::Icon::Cart},
        {"icon/hand", texgen::Icon::Hand}};
    for (const auto& [n, icon] : kIcons)
        if (key == n) return icons_[key] = MakeTexture(texgen::IconImage(icon, 128), {}, key);
    // Remembers the name so that a sprite drawn each frame warns once instead of flooding the log.
    if (!missing_[key]) {
        missing_[key] = true;
        log::Warning("UI: no sprite '{}'", key);
    }
    return nullptr;
}

std::optional<glm::vec2> RenderUiPainter::SpriteSize(std::string_view sprite) const {
    if (auto t = Sprite(sprite)) return glm::vec2(float(t->width()), float(t->height()));
    return std::nullopt;
}

void RenderUiPainter::DrawQuad(const UiQuad& q) {
    if (!list_) return;
    // An amount of 1 stands for an unfilled shape, so horizontal and plain quads pass through the
    // same calls whole.
    const RadialFill fill{q.fill == FillMethod::Radial360 ? q.fillAmount : 1.0f, q.fillClockwise};
    const bool cropped = q.fill == FillMethod::Horizontal && q.fillAmount < 1.0f;
    // A horizontal fill crops the shape rather than squeezing it, so rounded ends stay round.
    if (cropped) list_->PushClip(ToRect(HorizontalFillRect(q.rect, q.fillAmount, q.fillOrigin)));
    const Rect r = ToRect(q.rect);
    // The draw list's uv rows run downwards from the top; ours run up from the bottom.
    const Rect uv{q.uv.x, 1.0f - q.uv.y - q.uv.height, q.uv.width, q.uv.height};
    if (q.texture)
        list_->Sprite(r, q.texture, q.color, uv, 0, fill);
    else if (q.sprite == "rounded")
        list_->RoundedRect(r, q.cornerRadius, q.color, {}, fill);
    else if (q.sprite == "circle")
        list_->Ellipse(r, q.color, {}, fill);
    else
        list_->Sprite(r, q.sprite.empty() ? nullptr : Sprite(q.sprite), q.color, uv, 0, fill);
    // Must mirror the push above, or the crop would stay on for later quads and upset SetClip's
    // own push and pop.
    if (cropped) list_->PopClip();
}

void RenderUiPainter::DrawText(const UiTextRun& t) {
    Font* font = FontFor(t.bold);
    if (!list_ || !font) return;
    TextLook look;
    look.color = t.color;
    look.outline = t.outlineWidth;
    look.outlineColor = t.outlineColor;
    list_->TextLine(*font, t.text, t.origin, t.fontSize, look);
}

// Replaces the clip instead of nesting it: at most one clip of this method is on the list's stack,
// and clipped_ tells whether it must be popped first. End relies on this to leave the stack as it
// was found.
void RenderUiPainter::SetClip(std::optional<RectF> rect) {
    if (!list_) return;
    if (clipped_) list_->PopClip();
    clipped_ = rect.has_value();
    if (rect) list_->PushClip(ToRect(*rect));
}

float RenderUiPainter::Advance(std::string_view utf8, float fontSize, bool bold) const {
    // Measures with the same font choice as DrawText, so line breaks match what is drawn.
    Font* font = FontFor(bold);
    return font ? font->Advance(utf8, fontSize) : fallback_.Advance(utf8, fontSize, bold);
}

FontMetrics RenderUiPainter::Metrics(bool bold) const {
    Font* font = FontFor(bold);
    if (!font) return fallback_.Metrics(bold);
    // Measured at size 1 because the layout multiplies by the font size; descent changes sign
    // since FontMetrics holds it as a positive distance.
    return {font->Ascent(1), -font->Descent(1), font->LineHeight(1)};
}

UiRenderBridge::UiRenderBridge(World& world) : WorldSystem(world), painter_(std::make_unique<RenderUiPainter>(world)) {
    auto* ui = world.GetSystem<UiSystem>();
    auto* render = world.GetSystem<RenderSystem>();
    // Without both systems nothing is subscribed; the painter still exists, but it has no target
    // and drops its draws.
    if (!ui || !render) {
        log::Error("UiRenderBridge needs the RenderSystem and the UiSystem added before it");
        return;
    }
    ui->SetTextMeasurer(painter_.get());
    // Both systems live as long as the world's system list, like this one.
    render->OnDrawOverlay.Subscribe(
        [ui, p = painter_.get()](DrawList2D& list) {
            // The list is borrowed for this call, so the target goes back to null before returning
            // and no pointer to it is kept.
            p->SetTarget(&list);
            ui->Draw(*p);
            p->SetTarget(nullptr);
        },
        this);
}

} // namespace pb
