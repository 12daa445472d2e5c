#pragma once
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "game/flow/UIForm.h"

#include <optional>
#include <string_view>

namespace pb {
class InputField;
}

namespace game {

/// The hidden developer panel: jumps to any level.
class DevPanel : public UIForm {
  public:
    pb::Handle<pb::InputField> levelInput;

    void InitInternal() override;
    void ShowInternal() override;
    void HideInternal() override;
    void OnDestroy() override;

    /// Loads the typed level: at once from the garden, through a restart of the level otherwise.
    void StartDebugLevel();

    /// A whole number of at least 1 (a level below 1 names no level scene), else nothing.
    static std::optional<int> ParseLevel(std::string_view text);
};

/// An invisible spot that opens the developer panel when held for 3 seconds.
class DebugUIButton : public pb::Component, public pb::UiPointerHandler {
  public:
    static constexpr double kHoldSeconds = 3.0;

    bool pressing = false;
    pb::DateTime time;
    static pb::Event<> OnPress;

    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerUp(const pb::PointerEvent& e) override;
    void Update() override;
};

} // namespace game
