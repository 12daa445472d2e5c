/*
 * Opens a level-select panel after a long press and jumps to the level typed in it. DebugUIButton
 * times the hold in Update and raises its static OnPress event, to which the panel subscribes in
 * InitInternal and which it leaves in OnDestroy. StartDebugLevel parses the field, sets the level,
 * and then starts a game or a restart according to the current state.
 */
#include "game/screens/DevPanel.h"

#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "game/core/GameC.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MetaGameState.h"

#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <string>

namespace game {

pb::Event<> DebugUIButton::OnPress;

void DevPanel::InitInternal() {
    UIForm::InitInternal();
    // Dropping an earlier subscription first keeps a single one if initialisation runs again;
    // otherwise one hold would call Show twice.
    DebugUIButton::OnPress.UnsubscribeOwner(this);
    DebugUIButton::OnPress.Subscribe([this] { Show(); }, this);
}

void DevPanel::ShowInternal() {
    UIForm::ShowInternal();
    GameC* game = GameC::Instance();
    if (pb::InputField* input = levelInput.Get())
        input->SetTextWithoutNotify(fmt::format("{}", game ? game->Level() : 1));
}

void DevPanel::HideInternal() {
    UIForm::HideInternal();
}

void DevPanel::OnDestroy() {
    DebugUIButton::OnPress.UnsubscribeOwner(this);
}

std::optional<int> DevPanel::ParseLevel(std::string_view text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts neither leading spaces nor a plus sign, hence the trimming above. " 7 "
    // and "+7" give 7, while "7a", "0", an empty text and a number too large for int give nothing.
    if (text.empty() || ec != std::errc() || ptr != end || value < 1) return std::nullopt;
    return value;
}

void DevPanel::StartDebugLevel() {
    Hide();
    pb::InputField* input = levelInput.Get();
    const std::optional<int> level = input ? ParseLevel(input->text) : std::nullopt;
    GameC* game = GameC::Instance();
    if (!level || !game) return;
    game->SetLevel(*level);
    if (State::CurrentIs<MetaGameState>())
        game->StartNewGame();
    else
        StartEndOfGame(EndParam::Restart);
}

void DebugUIButton::OnPointerDown(const pb::PointerEvent&) {
    pressing = true;
    time = pb::DateTime::Now(world().dateTime());
}

void DebugUIButton::OnPointerUp(const pb::PointerEvent&) {
    pressing = false;
}

void DebugUIButton::Update() {
    if (!pressing) return;
    if ((pb::DateTime::Now(world().dateTime()) - time).TotalSeconds() < kHoldSeconds) return;
    // Cleared before notifying, so one hold raises the event once.
    pressing = false;
    OnPress.Notify();
}

} // namespace game
