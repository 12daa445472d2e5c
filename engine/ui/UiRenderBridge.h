#pragma once
#include "engine/scene/WorldSystem.h"
#include "engine/ui/UiPainter.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace pb {

class DrawList2D;
class Font;
class Texture;
class World;

/// The UI painter and text measurer over the renderer's screen-space draw list and fonts.
/// Sprite names: "" white, "rounded" and "circle" shapes, "icon/<coin|key|star|lock|play|cart|
/// hand>" generated icons, anything else a Texture in the world's resources by that name.
class RenderUiPainter final : public UiPainter, public UiTextMeasurer {
public:
    explicit RenderUiPainter(World& world);
    ~RenderUiPainter() override;

    /// The list the next draws go to (null: draws are dropped).
    void SetTarget(DrawList2D* list) { list_ = list; }

    void DrawQuad(const UiQuad& q) override;
    void DrawText(const UiTextRun& t) override;
    void SetClip(std::optional<RectF> rect) override;
    void End() override { SetClip(std::nullopt); }
    std::optional<glm::vec2> SpriteSize(std::string_view sprite) const override;

    float Advance(std::string_view utf8, float fontSize, bool bold) const override;
    FontMetrics Metrics(bool bold) const override;

private:
    std::shared_ptr<Texture> Sprite(std::string_view name) const;
    Font* FontFor(bool bold) const;

    World& world_;
    DrawList2D* list_ = nullptr;
    bool clipped_ = false;
    std::shared_ptr<Font> regular_;
    std::shared_ptr<Font> bold_;
    ApproxTextMeasurer fallback_;
    mutable std::unordered_map<std::string, std::shared_ptr<Texture>> icons_;
    mutable std::unordered_map<std::string, bool> missing_;
};

/// Draws the world's UI into the renderer's overlay each frame, after the cameras, and lays
/// text out with the real fonts. Add it after the RenderSystem and the UiSystem.
class UiRenderBridge : public WorldSystem {
public:
    explicit UiRenderBridge(World& world);
    RenderUiPainter& painter() { return *painter_; }

private:
    std::unique_ptr<RenderUiPainter> painter_;
};

} // namespace pb
