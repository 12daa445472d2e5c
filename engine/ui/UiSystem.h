#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb {

class Button;
class Canvas;
class Graphic;
class UiRect;
class GameObject;
class InputField;

/// Lays out, draws and hit-tests every canvas of the world. One layout serves pointer routing,
/// the late frame and drawing; it runs again only when something it depends on changed (the
/// hierarchy, a placement field, a scale, a canvas or grid setting, the screen size).
class UiSystem : public WorldSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    /// Fixes the screen size in pixels; unset, the renderer's viewport is used (1080×1920
    /// without a renderer).
    void SetScreenSize(std::optional<glm::vec2> pixels) { fixedScreen_ = pixels; }
    glm::vec2 screenSize() const;

    /// Drawing backend; none (headless) skips drawing.
    void SetPainter(UiPainter* painter) { painter_ = painter; }
    UiPainter* painter() const { return painter_; }
    /// Font measures for wrapping and best fit; none: an approximation.
    void SetTextMeasurer(const UiTextMeasurer* m) { measurer_ = m; }
    const UiTextMeasurer& textMeasurer() const { return measurer_ ? *measurer_ : fallbackMeasurer_; }

    /// Places every element of every canvas now.
    void Layout();
    /// Lays out when anything placement depends on changed since the last pass (or there was
    /// none); true when it did.
    bool EnsureLayout();
    /// Layout passes run since the system was made (benchmarks count them per frame).
    uint64_t layoutPasses() const { return layoutPasses_; }
    /// Draws every canvas back to front, then the debug labels.
    void Draw(UiPainter& painter);

    struct Hit {
        GameObject* element = nullptr;
        Canvas* canvas = nullptr;
        explicit operator bool() const { return element != nullptr; }
    };
    /// The top-most active raycast target (an enabled Graphic with raycastTarget, or a scroll
    /// view) under a screen point: higher canvases first, later siblings over earlier ones,
    /// children over their parent. Uses this frame's latest layout (laid out first if none).
    Hit HitTest(glm::vec2 screen);
    /// Who takes a press on `element`: see UiPointerHandler.
    GameObject* PressTarget(GameObject& element) const;
    /// The nearest object above `target` that takes over drags (UiDragHandler); null when the
    /// target handles drags itself or nothing above does.
    GameObject* DragHandlerAbove(GameObject& target) const;
    /// Pointer travel (canvas units) after which a drag handler takes over a press.
    float dragThreshold = 24;

    /// The field receiving text; setting another ends the previous edit.
    void SetFocus(InputField* field);
    InputField* focused() const;

    /// Shows a text for this frame only (call it every frame), over every canvas. The rect is
    /// in units of a 1080×1920 reference canvas, origin bottom-left.
    void DebugLabel(const RectF& rect, std::string text, float fontSize = 36, glm::vec4 color = glm::vec4(1.0f));

    /// Any button clicked (one place for a click sound or haptics).
    Event<Button&> OnButtonClicked;
    /// True when a field gains focus and text input should start; false when it should stop.
    Event<bool> OnTextInputChanged;

    void OnLateFrame(float dt) override;
    void OnRender() override;
    void OnEndFrame() override;

private:
    friend class Canvas;
    void RegisterCanvas(Canvas& c);
    void UnregisterCanvas(Canvas& c);
    struct Inputs;
    struct CanvasInputs;
    struct Item;
    struct Pass;
    struct Clip;
    bool LayoutChanged() const;
    static Inputs ReadInputs(const Item& it);
    static CanvasInputs ReadCanvas(const Canvas& c);
    void Visit(GameObject& g, const RectF& parentRect, const UiXform& visual, const UiXform& hit, int clip, bool root,
               Pass& pass);
    static bool IsHitTarget(const GameObject& g);

    struct CanvasEntry {
        Handle<Canvas> canvas;
        uint64_t order;
    };
    struct Label {
        RectF rect;
        std::string text;
        float fontSize;
        glm::vec4 color;
    };
    std::vector<CanvasEntry> canvases_;
    uint64_t nextOrder_ = 0;
    std::vector<Pass> passes_;
    std::vector<Clip> clips_;
    // Scratch kept between passes, so a layout allocates nothing once the UI has been seen.
    std::vector<CanvasEntry> order_;
    std::vector<UiRect*> laid_;
    std::vector<Graphic*> graphics_;
    bool laidOut_ = false;
    uint64_t laidOutVersion_ = 0;
    uint64_t layoutPasses_ = 0;
    std::optional<glm::vec2> fixedScreen_;
    glm::vec2 screen_{1080.0f, 1920.0f};
    UiPainter* painter_ = nullptr;
    const UiTextMeasurer* measurer_ = nullptr;
    ApproxTextMeasurer fallbackMeasurer_;
    Handle<InputField> focused_;
    std::vector<Label> labels_;
};

} // namespace pb
