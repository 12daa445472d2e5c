/*
 * Picks one warning line per frame and shows or hides its panel to match. A failing save outranks
 * the replaced-store line, whose end is measured in unscaled time so that slowing the game does
 * not prolong it.
 */
#include "game/screens/SaveNotice.h"

#include "engine/data/StorageSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"

namespace game {

void SaveNotice::Start() {
    auto* storage = world().GetSystem<pb::StorageSystem>();
    if (storage && !storage->movedAside.empty())
        replacedUntil_ = world().clock().unscaledTime() + kShownSeconds;
    Show("");
}

void SaveNotice::Update() {
    GameC* game = GameC::Instance();
    if (game && game->SaveLoadSystem().SaveFailing())
        Show(kCannotSave);
    else if (world().clock().unscaledTime() < replacedUntil_)
        Show(kStoreReplaced);
    else
        Show("");
}

void SaveNotice::Show(const std::string& text) {
    // Empty text always passes: shown_ starts empty, and Start must still hide the panel.
    if (text == shown_ && !text.empty()) return;
    shown_ = text;
    if (pb::UiText* label = Label.Get()) label->text = text;
    if (pb::GameObject* panel = Panel.Get()) panel->SetActive(!text.empty());
}

} // namespace game
