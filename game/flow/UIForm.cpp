/*
 * Shows and hides a form by switching its game object on and off. Show resets the close reason and
 * notifies OnShow; Close and CloseExt hide first and then notify OnClose, while Hide and
 * HideSilent notify nobody.
 */
#include "game/flow/UIForm.h"

#include "engine/scene/GameObject.h"

namespace game {

void UIForm::Init() {
    InitInternal();
    if (AutoHideOnInit) HideSilent();
}

void UIForm::Show() {
    CloseAction = game::CloseAction::Default;
    ShowInternal();
    OnShow.Notify(*this);
}

void UIForm::Close() {
    CloseExt(game::CloseAction::Default);
}

void UIForm::CloseExt(game::CloseAction action) {
    // Stored before OnClose fires, so listeners can read the reason from the form.
    CloseAction = action;
    HideInternal();
    OnClose.Notify(*this);
}

void UIForm::Hide() {
    HideInternal();
}
void UIForm::HideSilent() {
    gameObject().SetActive(false);
}
bool UIForm::IsShown() const {
    return gameObject().activeSelf();
}
void UIForm::ShowInternal() {
    gameObject().SetActive(true);
}
void UIForm::HideInternal() {
    gameObject().SetActive(false);
}

} // namespace game
