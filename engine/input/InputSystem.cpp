/*
 * Turns queued input into per-frame touch states and then into pointer hooks on scene objects.
 * Feed and the Inject calls only append to queue_; OnInput drains it into touches_, edits_ and
 * backPressed_, holding back touch changes that must wait a frame. OnPointer then reads that
 * state, so it has to run after OnInput in the same frame. The object picked on a press is kept in
 * captures_, indexed by touch id, until the release clears it.
 */
#include "engine/input/InputSystem.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace pb {

InputSystem::InputSystem(World& world) : WorldSystem(world), picker_(PhysicsPicker()) {}

// Keys are queued ahead of text, so a Backspace and an "a" in the same batch delete first and then
// insert.
void InputSystem::Feed(const PlatformEvents& ev) {
    for (const TouchEvent& t : ev.touches) {
        const TouchPhase phase = t.phase == TouchEvent::Phase::Down ? TouchPhase::Began
                                 : t.phase == TouchEvent::Phase::Up ? TouchPhase::Ended
                                                                    : TouchPhase::Moved;
        InjectTouch(t.id, phase, t.position);
    }
    for (KeyCode k : ev.keys) InjectKey(k);
    if (!ev.text.empty()) InjectText(ev.text);
    if (ev.back) InjectBack();
}

void InputSystem::InjectTouch(int id, TouchPhase phase, glm::vec2 position) {
    if (phase == TouchPhase::Stationary) return;
    Pending p{Pending::Kind::Touch};
    p.id = id;
    p.phase = phase;
    p.position = position;
    queue_.push_back(std::move(p));
}

// The phase comes from comparing the button with its last known state: up to down is Began, down
// to down is Moved, down to up is Ended. With the button up both times there is no touch, only a
// hover position.
void InputSystem::InjectMouse(glm::vec2 position, bool buttonDown) {
    if (buttonDown || mouseDown_) {
        const TouchPhase phase = !mouseDown_ ? TouchPhase::Began : buttonDown ? TouchPhase::Moved : TouchPhase::Ended;
        InjectTouch(0, phase, position);
    } else {
        Pending p{Pending::Kind::Hover};
        p.position = position;
        queue_.push_back(std::move(p));
    }
    mouseDown_ = buttonDown;
}

void InputSystem::InjectBack() { queue_.push_back(Pending{Pending::Kind::Back}); }

void InputSystem::InjectText(std::string_view utf8) {
    Pending p{Pending::Kind::Text};
    p.text = std::string(utf8);
    queue_.push_back(std::move(p));
}

void InputSystem::InjectKey(KeyCode key) {
    Pending p{Pending::Kind::Key};
    p.key = key;
    queue_.push_back(std::move(p));
}

// The cancels join the end of the queue, so a press that is still queued is first seen as Began
// and cancelled a frame later.
void InputSystem::CancelAllTouches() {
    // Judged by the touches as they will be once everything queued so far is applied.
    bool held[kMaxTouches] = {};
    glm::vec2 at[kMaxTouches] = {};
    for (const Touch& t : touches_) {
        held[t.id] = t.held();
        at[t.id] = t.position;
    }
    for (const Pending& p : queue_) {
        if (p.kind != Pending::Kind::Touch || p.id < 0 || p.id >= kMaxTouches) continue;
        // A queued move keeps a held touch held but can't start one; a queued end or cancel clears
        // it, so that touch gets no second ending.
        held[p.id] = p.phase == TouchPhase::Began || (held[p.id] && p.phase == TouchPhase::Moved);
        at[p.id] = p.position;
    }
    for (int id = 0; id < kMaxTouches; ++id)
        if (held[id]) InjectTouch(id, TouchPhase::Cancelled, at[id]);
    // With the button still down, the next InjectMouse then starts a new press instead of moving
    // the cancelled one.
    mouseDown_ = false;
}

Touch* InputSystem::Find(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

const Touch* InputSystem::FindTouch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

bool InputSystem::pointerDown() const {
    const Touch* t = FindTouch(0);
    return t && t->held();
}

bool InputSystem::pointerPressedThisFrame() const {
    const Touch* t = FindTouch(0);
    return t && t->phase == TouchPhase::Began;
}

// An ended touch stays in touches_ until the next OnInput, which is what makes the release visible
// for one frame. A cancel counts as a release here too.
bool InputSystem::pointerReleasedThisFrame() const {
    const Touch* t = FindTouch(0);
    return t && !t->held();
}

glm::vec2 InputSystem::pointerPosition() const {
    const Touch* t = FindTouch(0);
    return t ? t->position : lastPointer_;
}

bool InputSystem::pressStartedOnUi(int id) const { return id >= 0 && id < kMaxTouches && pressOnUi_[id]; }

GameObject* InputSystem::capturedObject(int id) const {
    if (id < 0 || id >= kMaxTouches || !captures_[id].active) return nullptr;
    return captures_[id].target.Get();
}

// Returning false leaves the touch as it is and asks OnInput to try the same event again next
// frame. Events that have no effect return true, so they are dropped rather than retried.
bool InputSystem::Apply(const Pending& p) {
    switch (p.kind) {
    case Pending::Kind::Hover: lastPointer_ = p.position; return true;
    case Pending::Kind::Back: backPressed_ = true; return true;
    case Pending::Kind::Text:
    case Pending::Kind::Key: edits_.push_back(p); return true;
    case Pending::Kind::Touch: break;
    }
    Touch* t = Find(p.id);
    if (p.id == 0) lastPointer_ = p.position;
    switch (p.phase) {
    case TouchPhase::Began: {
        if (t && !t->held()) return false; // it ended this frame: the new press shows next frame
        if (t) {                           // a second down without an up reads as a move
            t->delta += p.position - t->position;
            t->position = p.position;
            return true;
        }
        Touch n;
        n.id = p.id;
        n.phase = TouchPhase::Began;
        n.position = n.pressPosition = p.position;
        n.startTime = world().clock().unscaledTime();
        // Keeps touches_ sorted by id, so indices passed to GetTouch follow id order.
        touches_.insert(std::upper_bound(touches_.begin(), touches_.end(), n,
                                         [](const Touch& a, const Touch& b) { return a.id < b.id; }),
                        n);
        return true;
    }
    case TouchPhase::Moved:
        if (!t || !t->held()) return true;               // nothing held: nothing to move
        if (t->phase == TouchPhase::Began) return false; // the press shows where it happened
        // Deltas add up within a frame: moves from x 10 to 13 and then to 18 leave a delta of 8.
        t->delta += p.position - t->position;
        t->position = p.position;
        if (t->phase == TouchPhase::Stationary && t->delta != glm::vec2(0.0f)) t->phase = TouchPhase::Moved;
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (!t || !t->held()) return true;
        if (t->phase == TouchPhase::Began) return false; // let the press be seen for a frame
        t->delta += p.position - t->position;
        t->position = p.position;
        t->phase = p.phase;
        return true;
    case TouchPhase::Stationary: return true;
    }
    return true;
}

// Ended touches go first and the rest fall back to Stationary with no delta, so what remains
// afterwards is this frame's change. For a press at x 10, a move to 14 and a release there in one
// batch, the first frame shows Began and the second Ended with a delta of 4.
void InputSystem::OnInput() {
    std::erase_if(touches_, [](const Touch& t) { return !t.held(); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = glm::vec2(0.0f);
    }
    backPressed_ = false;
    edits_.clear();

    std::vector<Pending> queue;
    // Taking the queue out first keeps the loop's iterators valid if something is queued
    // meanwhile.
    queue.swap(queue_);
    std::vector<Pending> later;
    bool waiting[kMaxTouches] = {};
    for (Pending& p : queue) {
        if (p.kind == Pending::Kind::Touch) {
            // Ids index fixed arrays here and in the routing code, so a touch outside 0 to
            // kMaxTouches - 1 is dropped before it can enter touches_.
            if (p.id < 0 || p.id >= kMaxTouches) continue;
            // Once one change of a touch waits, its later changes wait behind it, in order.
            if (waiting[p.id] || !Apply(p)) {
                waiting[p.id] = true;
                later.push_back(std::move(p));
            }
            continue;
        }
        // Hover, back, text and key events don't wait, so they can overtake a touch change queued
        // before them.
        Apply(p);
    }
    // Anything queued while applying goes after what had to wait.
    later.insert(later.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.swap(later);
}

// A UI hit ends the search even if it yields no press target, so UI covers the world behind it.
InputSystem::Target InputSystem::Pick(glm::vec2 screen) {
    if (auto* ui = world().GetSystem<UiSystem>())
        if (UiSystem::Hit hit = ui->HitTest(screen))
            return {ui->PressTarget(*hit.element), true, glm::vec3(0.0f), hit.canvas ? hit.canvas->scaleFactor() : 1.0f};
    if (picker_)
        if (auto p = picker_(world(), screen); p && p->object) return {p->object, false, p->point, 1.0f};
    return {};
}

void InputSystem::Send(const Handle<GameObject>& target, void (Component::*hook)(const PointerEvent&),
                       const PointerEvent& e) {
    GameObject* g = target.Get();
    if (!g) return;
    // Handles are collected before the first call because a hook may change the object's component
    // list. A component added by a hook is not called for this event.
    std::vector<Handle<Component>> components;
    components.reserve(g->components().size());
    for (auto& c : g->components())
        if (c->IsAlive()) components.emplace_back(c.get());
    // An earlier hook may destroy or switch off the object or any of its components.
    for (const Handle<Component>& h : components)
        if (Component* c = h.Get(); c && c->isActiveAndEnabled()) (c->*hook)(e);
}

// Edits go only to the field focused at the start, and stop once it is gone or loses focus.
// Without a focused field they are discarded at the next OnInput.
void InputSystem::RouteText() {
    auto* ui = world().GetSystem<UiSystem>();
    InputField* field = ui ? ui->focused() : nullptr;
    if (field) {
        Handle<InputField> h(field);
        for (const Pending& p : edits_) {
            if (!h || !h->isFocused()) break;
            if (p.kind == Pending::Kind::Text)
                h->Insert(p.text);
            else if (p.key == KeyCode::Backspace)
                h->Backspace();
            else if (p.key == KeyCode::Enter)
                h->EndEdit();
        }
    }
    // Focus is looked up again because the edits above may have ended it, in which case back goes
    // to OnBack.
    if (backPressed_) {
        if (InputField* f = ui ? ui->focused() : nullptr)
            f->EndEdit();
        else
            OnBack.Notify();
    }
}

void InputSystem::OnPointer() {
    // Layout is brought up to date before the hit tests that presses and releases make below.
    if (auto* ui = world().GetSystem<UiSystem>()) ui->EnsureLayout();
    RouteText();
    // Hooks only queue input, so the touch list stays as it is while routing.
    for (size_t i = 0; i < touches_.size(); ++i) Route(touches_[i]);
}

void InputSystem::Route(const Touch& t) {
    Capture& c = captures_[t.id];
    switch (t.phase) {
    case TouchPhase::Began: Press(t); return;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
        if (!c.active) return;
        PointerEvent e{t.id, t.position, t.delta, t.pressPosition, c.worldPoint};
        // The distance is measured from the press, not from the last frame, so slow drags count
        // too. With a dragThreshold of 10 and a canvas scale of 2, the handover needs more than 20
        // pixels.
        if (c.ui && !c.transferred && c.dragHandler && glm::distance(t.position, t.pressPosition) > c.thresholdPixels) {
            // A scroll view takes over: the element's press ends without a click.
            c.transferred = true;
            // The old target is copied because c.target is overwritten before its OnPointerUp is
            // sent.
            const Handle<GameObject> was = c.target;
            c.target = c.dragHandler;
            Send(was, &Component::OnPointerUp, e);
            Send(c.target, &Component::OnPointerDown, e);
        }
        Send(c.target, &Component::OnPointerDrag, e);
        return;
    }
    case TouchPhase::Ended: Release(t, true); return;
    case TouchPhase::Cancelled: Release(t, false); return;
    }
}

// Picks where the press landed, even if a repeated down has already moved the touch this frame.
void InputSystem::Press(const Touch& t) {
    Capture& c = captures_[t.id];
    c = Capture{};
    const Target target = Pick(t.pressPosition);
    auto* ui = world().GetSystem<UiSystem>();
    // A press anywhere but on the field being edited ends the edit.
    if (InputField* f = ui ? ui->focused() : nullptr; f && (!target.object || target.object != &f->gameObject()))
        f->EndEdit();

    // The capture is active even when nothing was hit; its empty target makes the later hooks
    // no-ops, and sliding onto an object does not grab it.
    c.active = true;
    c.ui = target.ui;
    c.target = Handle<GameObject>(target.object);
    c.worldPoint = target.point;
    pressOnUi_[t.id] = target.ui;
    if (target.ui && target.object && ui) {
        c.dragHandler = Handle<GameObject>(ui->DragHandlerAbove(*target.object));
        c.thresholdPixels = ui->dragThreshold * target.canvasScale;
    }
    Send(c.target, &Component::OnPointerDown, PointerEvent{t.id, t.position, t.delta, t.pressPosition, c.worldPoint});
}

void InputSystem::Release(const Touch& t, bool click) {
    Capture& c = captures_[t.id];
    if (!c.active) return;
    const Capture was = c;
    // Cleared before any hook runs, so capturedObject already returns null inside OnPointerUp and
    // OnPointerClick.
    c = Capture{};
    const PointerEvent e{t.id, t.position, t.delta, t.pressPosition, was.worldPoint};
    Send(was.target, &Component::OnPointerUp, e);
    // The target is tested after OnPointerUp, since that hook may have destroyed it.
    if (!click || was.transferred || !was.target) return;
    // The second pick uses the release position, while the event still carries the world point of
    // the press.
    if (Pick(t.position).object == was.target.Get()) Send(was.target, &Component::OnPointerClick, e);
}

} // namespace pb
