/*
 * Wires a form's close button to its click handler, dropping this form's earlier subscription
 * first.
 */
#include "game/flow/ButtonUIForm.h"

#include "engine/ui/Button.h"

namespace game {

void ButtonUIForm::InitInternal() {
    UIForm::InitInternal();
    if (pb::Button* b = CloseButton.Get()) {
        b->onClick.UnsubscribeOwner(this);
        b->onClick.Subscribe([this] { OnButtonClick(); }, this);
    }
}

} // namespace game
