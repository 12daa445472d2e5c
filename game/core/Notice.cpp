/*
 * Shows one message at a time and hides it after a real-time wait; `hide_` is the id of the
 * pending hide, or 0.
 */
#include "game/core/Notice.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiText.h"

namespace game {

void Notice::Awake() { Hide(); }

void Notice::OnDisable() {
    hide_ = 0;
    Hide();
}

void Notice::Show(const std::string& message) {
    message_ = message;
    if (pb::UiText* t = text.Get()) t->text = message;
    if (pb::GameObject* p = panel.Get()) p->SetActive(true);
    // Without this, the earlier countdown would take the new message down too soon.
    if (hide_) StopRoutine(hide_);
    hide_ = isActiveAndEnabled() ? StartRoutine(HideLater(seconds)) : 0;
}

bool Notice::Showing() const {
    const pb::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

pb::Routine Notice::HideLater(float wait) {
    co_await pb::RealSeconds{wait};
    hide_ = 0;
    Hide();
}

void Notice::Hide() {
    if (pb::GameObject* p = panel.Get()) p->SetActive(false);
}

} // namespace game
