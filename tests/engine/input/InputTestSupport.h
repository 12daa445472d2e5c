/*
 * Gives the input tests a world with UI and input systems, plus probes that record the pointer
 * hooks they receive. Touches are queued on the input system and take effect when Step runs
 * frames; the probes then append to one shared log, which Take hands over and empties. Objects can
 * be screen rectangles found by the fixture's picker or real UI elements under a canvas made on
 * first use. Comparing the whole log checks the order of hooks across objects as well as their
 * number.
 */
#pragma once
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace inputtest {

/// Writes every pointer hook it receives into a shared log as "<name>.<Hook>#<touch>".
struct Probe : pb::Component {
    // May stay null: the events are then still stored, but no line is written.
    std::vector<std::string>* log = nullptr;
    std::function<void(Probe&)> onDown;
    std::vector<pb::PointerEvent> events;

    void Say(const char* hook, const pb::PointerEvent& e) {
        events.push_back(e);
        if (log) log->push_back(gameObject().name() + "." + hook + "#" + std::to_string(e.touchId));
    }
    void OnPointerDown(const pb::PointerEvent& e) override {
        Say("Down", e);
        // Runs after the line is logged, so a callback that destroys or disables objects still
        // leaves this Down in the log.
        if (onDown) onDown(*this);
    }
    void OnPointerDrag(const pb::PointerEvent& e) override { Say("Drag", e); }
    void OnPointerUp(const pb::PointerEvent& e) override { Say("Up", e); }
    void OnPointerClick(const pb::PointerEvent& e) override { Say("Click", e); }
};

/// A world with input and UI; "world objects" are screen boxes found by a replaceable picker.
class InputFixture : public ::testing::Test {
protected:
    InputFixture() {
        ui = world.AddSystem<pb::UiSystem>();
        ui->SetScreenSize(glm::vec2(1080, 1920));
        input = world.AddSystem<pb::InputSystem>();
        input->SetWorldPicker([this](pb::World&, glm::vec2 p) -> std::optional<pb::WorldPick> {
            // Boxes are tried in the order they were added, so the first one wins where two
            // overlap. Handles are resolved on each pick, so destroyed objects are skipped, as are
            // inactive ones. The hit point is the screen position with a fixed depth of 5, which
            // tests can compare exactly.
            for (auto& [h, r] : boxes)
                if (pb::GameObject* g = h.Get(); g && g->activeInHierarchy() && r.Contains(p))
                    return pb::WorldPick{g, glm::vec3(p, 5.0f)};
            return std::nullopt;
        });
    }

    Probe* WorldBox(const std::string& name, pb::RectF screen) {
        pb::GameObject* g = world.CreateObject(name);
        boxes.push_back({pb::Handle<pb::GameObject>(g), screen});
        return Probe_(g);
    }
    Probe* Probe_(pb::GameObject* g) {
        auto* p = g->AddComponent<Probe>();
        p->log = &log;
        return p;
    }
    pb::GameObject* Canvas() {
        // Created on first use, so a test with world objects alone has no canvas.
        if (!canvas) {
            canvas = world.CreateObject("Canvas");
            canvas->AddComponent<pb::Canvas>();
            canvas->AddComponent<pb::UiRect>();
        }
        return canvas;
    }
    /// An image element centred at `centre` (canvas = screen units here).
    pb::GameObject* UiBox(const std::string& name, glm::vec2 centre, glm::vec2 size, pb::GameObject* parent = nullptr) {
        pb::GameObject* g = world.CreateObject(name, parent ? parent : Canvas());
        auto* r = g->AddComponent<pb::UiRect>();
        // Both anchors sit at the parent's lower left corner, so the centre is measured from
        // there: (200, 75) is the middle of a 400 by 150 parent.
        r->anchorMin = r->anchorMax = glm::vec2(0.0f);
        r->sizeDelta = size;
        r->anchoredPosition = centre;
        g->AddComponent<pb::UiImage>();
        return g;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
    }
    /// Presses, then releases on the next frame (a quick tap).
    void Tap(glm::vec2 p, int id = 0) {
        // Both events are queued before a frame runs. The input system shows the press and the
        // release in separate frames, hence the two steps.
        input->InjectTouch(id, pb::TouchPhase::Began, p);
        input->InjectTouch(id, pb::TouchPhase::Ended, p);
        Step(2);
    }
    // Returns the lines since the last call and leaves the log empty, so each check covers just
    // its own stretch of the test.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    pb::World world;
    pb::UiSystem* ui = nullptr;
    pb::InputSystem* input = nullptr;
    pb::GameObject* canvas = nullptr;
    std::vector<std::pair<pb::Handle<pb::GameObject>, pb::RectF>> boxes;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

} // namespace inputtest
