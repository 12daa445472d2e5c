#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/Touch.h"
#include "engine/input/WorldPicker.h"
#include "engine/platform/sdl/PlatformEvents.h"
#include "engine/scene/Component.h"
#include "engine/scene/WorldSystem.h"

#include <string>
#include <string_view>
#include <vector>

namespace pb {

class GameObject;

/// Per-frame pointer state and pointer routing.
///
/// Input of every origin (the platform's events, or injected by tests, the level checker and
/// the bot) is queued and applied at the next OnInput, in order, so injected input takes
/// exactly the path of real input. A touch changes phase at most once a frame: a press and
/// release in one batch show as Began this frame and Ended the next (moves after a press
/// likewise wait a frame), so no tap is lost and every press is routed where it happened.
///
/// Routing (OnPointer), per touch: UI first (the UI's hit test and press target), else the
/// world picker (by default a ray from the main camera into physics). The object pressed
/// captures the touch: OnPointerDrag every frame while held, moved or not; OnPointerUp on
/// release; OnPointerClick when released over the same object. Every component of the object
/// is called, each re-checked just before its call.
class InputSystem : public WorldSystem {
public:
    static constexpr int kMaxTouches = 2;

    explicit InputSystem(World& world);

    /// Queues one frame of platform events (touches, back, keys, typed text).
    void Feed(const PlatformEvents& events);
    /// Queues a touch change (Stationary is implied by a held touch without changes).
    void InjectTouch(int id, TouchPhase phase, glm::vec2 position);
    /// Queues the mouse as touch 0: its position and whether the button is held.
    void InjectMouse(glm::vec2 position, bool buttonDown);
    void InjectBack();
    void InjectText(std::string_view utf8);
    void InjectKey(KeyCode key);
    /// Queues a cancel for every held touch (no clicks follow).
    void CancelAllTouches();

    /// Touches of this frame, by id, including those that ended this frame.
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[size_t(index)]; }
    const Touch* FindTouch(int id) const;

    /// Touch 0 (the mouse) is held.
    bool pointerDown() const;
    bool pointerPressedThisFrame() const;
    bool pointerReleasedThisFrame() const;
    /// Touch 0's position, or where it was last seen (screen pixels, origin bottom-left).
    glm::vec2 pointerPosition() const;
    bool backPressed() const { return backPressed_; }
    /// The latest press of touch `id` went to the UI (kept after its release, until the next press).
    bool pressStartedOnUi(int id = 0) const;
    /// What touch `id` holds captured now (null when nothing or when released).
    GameObject* capturedObject(int id = 0) const;

    /// The back key or button, unless a text field took it to end its edit.
    Event<> OnBack;

    /// Replaces how world objects are found under the pointer.
    void SetWorldPicker(WorldPicker picker) { picker_ = std::move(picker); }

    void OnInput() override;
    void OnPointer() override;

private:
    struct Pending {
        enum class Kind { Touch, Hover, Back, Text, Key } kind;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        glm::vec2 position{0.0f};
        std::string text;
        KeyCode key = KeyCode::Enter;
    };
    struct Capture {
        bool active = false;
        bool ui = false;
        bool transferred = false;
        Handle<GameObject> target;
        Handle<GameObject> dragHandler;
        float thresholdPixels = 0;
        glm::vec3 worldPoint{0.0f};
    };
    struct Target {
        GameObject* object = nullptr;
        bool ui = false;
        glm::vec3 point{0.0f};
        float canvasScale = 1;
    };

    Touch* Find(int id);
    /// False when the event has to wait for the next frame.
    bool Apply(const Pending& p);
    Target Pick(glm::vec2 screen);
    void RouteText();
    void Route(const Touch& t);
    void Press(const Touch& t);
    void Release(const Touch& t, bool click);
    static void Send(const Handle<GameObject>& target, void (Component::*hook)(const PointerEvent&),
                     const PointerEvent& e);

    std::vector<Pending> queue_;
    std::vector<Touch> touches_;
    bool mouseDown_ = false;
    glm::vec2 lastPointer_{0.0f};
    bool backPressed_ = false;
    /// Typed text and keys of this frame, in the order they came.
    std::vector<Pending> edits_;
    Capture captures_[kMaxTouches];
    bool pressOnUi_[kMaxTouches] = {};
    WorldPicker picker_;
};

} // namespace pb
