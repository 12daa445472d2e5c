/*
 * Prepares the permanent scene's forms in one pass at start-up, passing over the ones that are not
 * set. The settings panel is not a UIForm, so its Init is called by name through the type
 * registry.
 */
#include "game/flow/MenuUI.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/flow/UIForm.h"

namespace game {

namespace {
void InitForm(UIForm* form) {
    if (form) form->Init();
}
} // namespace

void MenuUI::Init() {
    if (pb::Component* settings = settingsUI.base()) {
        // A failed call only logs a warning, and the forms below are still initialised.
        if (!pb::TypeRegistry::Get().Invoke(settings->gameObject(), "SettingsUI", "Init"))
            pb::log::Warning("MenuUI: the settings panel '{}' has no bound Init",
                             settings->gameObject().name());
    }
    InitForm(StartForm.Get());
    InitForm(WinForm.Get());
    InitForm(LoseForm.Get());
    InitForm(Tutorial.base());
    InitForm(CoinsForm.Get());
    InitForm(StageDemoForm.base());
    InitForm(PlaneForm.base());
    InitForm(MetaForm.base());
    InitForm(MetaFormTwo.base());
    InitForm(DevPanel.base());
    InitForm(DaylyForm.base());
    if (UIForm* coins = CoinsForm.Get()) coins->Show();
}

} // namespace game
