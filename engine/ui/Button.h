#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/PointerHandlers.h"

#include <vector>

namespace pb {

class UiImage;

/// A pressable element. On a click (released over it): the UI's OnButtonClicked, then the
/// data `bindings` in order, then `onClick`. While held it tints its target image and sinks a
/// little; on release it springs back with a small overshoot.
class Button : public Component, public UiPointerHandler {
public:
    Event<> onClick;
    /// Calls bound in data ("on click, call GameScreen.Play on #screen").
    std::vector<MethodBinding> bindings;
    bool interactable = true;
    /// The image tinted by the state colours; unset: the image on this object.
    Handle<UiImage> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.82f, 0.82f, 0.82f, 1.0f};
    glm::vec4 disabledColor{0.62f, 0.62f, 0.62f, 0.6f};
    /// Seconds for a full colour change back from pressed or to disabled (presses show at once).
    float fadeDuration = 0.1f;
    /// Scale while held; 1 turns the press animation off.
    float pressedScale = 0.93f;

    /// Held by a pointer that is over it now.
    bool pressed() const { return touch_ >= 0 && over_; }
    /// Runs the click as if the button were tapped (interactable or not).
    void Click();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

private:
    UiImage* Target() const;
    glm::vec4 TargetColor() const;
    void Apply();

    int touch_ = -1;
    bool over_ = false;
    glm::vec4 tint_{1.0f};
    float scale_ = 1;
    float scaleVelocity_ = 0;
};

} // namespace pb
