/*
 * Shows a gesture hint for a tutorial stage and notes in the saved record that the stage has been
 * shown. SetTutorialForm decides whether a stage still needs showing; ShowInternal sets the flag,
 * fills in the message and triggers the matching gesture, and HideInternal resets the animator.
 * Garden tutorial calls are passed on to the current Tutor3, and do nothing when there is none.
 */
#include "game/screens/Tutorial.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/screens/Tutor3.h"
#include "game/core/GameServices.h"

namespace game {

namespace {

const char* TriggerOf(TutorialMode mode) {
    switch (mode) {
    case TutorialMode::Hold:
        return "Hold";
    case TutorialMode::HoldAndSwipe:
        return "HoldAndSwipe";
    case TutorialMode::Tap:
        break;
    }
    return "Tap";
}

} // namespace

void Tutorial::SetTutorialForm(TutorialStages v) {
    tutorialForm = v;
    const int stage = static_cast<int>(v);
    SaveLoadData* record = Record();
    // Start has no flag, so stage n uses entry n - 1: Stage1 reads entry 0. A missing record or a
    // list too short counts as not shown.
    const bool shown = stage > 0 && record &&
                       static_cast<size_t>(stage - 1) < record->TutorialsShown.size() &&
                       record->TutorialsShown[static_cast<size_t>(stage - 1)];
    if (v == TutorialStages::Start || !shown) Show();
}

void Tutorial::OnUserDelay(bool delay) {
    if (delay)
        Show();
    else
        HideInternal();
}

bool Tutorial::TutorialRunning() const {
    const Tutor3* tutor = Tutor3::Instance();
    return tutor && tutor->TutorOn();
}

void Tutorial::AdvanceTo(int stage) {
    if (stage != 3) return;
    if (Tutor3* tutor = Tutor3::Instance()) tutor->ThirdStage();
}

void Tutorial::ShowInternal() {
    UIForm::ShowInternal();
    if (pb::UiImage* icon = Icon.Get()) {
        // The gesture starts from a neutral pose, whatever scale or rotation the icon was left
        // with.
        icon->transform().SetLocalScale(glm::vec3(1.0f));
        icon->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    const int stage = static_cast<int>(tutorialForm);
    // Start leaves here, so it is never marked as shown and sets neither message nor trigger.
    if (stage <= 0) return;
    if (SaveLoadData* record = Record();
        record && static_cast<size_t>(stage - 1) < record->TutorialsShown.size()) {
        record->TutorialsShown[static_cast<size_t>(stage - 1)] = true;
        GameC::Instance()->SaveLoadSystem().Save();
    }
    if (static_cast<size_t>(stage) >= TutorialData.size()) return;
    // Indexed by the stage itself, unlike the flags above: Stage2 reads entry 2 here but flag 1
    // there.
    const game::TutorialData& data = TutorialData[static_cast<size_t>(stage)];
    if (pb::UiText* text = Text.Get()) text->text = data.Message;
    if (pb::Animator* anim = animator.Get()) anim->SetTrigger(TriggerOf(data.Mode));
}

void Tutorial::HideInternal() {
    UIForm::HideInternal();
    if (pb::Animator* anim = animator.Get()) anim->SetTrigger("Reset");
}

} // namespace game
