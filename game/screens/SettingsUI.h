#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/flow/Picture.h"

namespace pb {
class UiImage;
}

namespace game {

/// The settings corner: a button that fades the sound and vibration switches in and out.
class SettingsUI : public pb::Component {
public:
    Picture soundOn;
    Picture soundOff;
    Picture vibrationOn;
    Picture vibrationOff;
    pb::Handle<pb::UiImage> settings;
    pb::Handle<pb::UiImage> sound;
    pb::Handle<pb::UiImage> vibration;
    bool settingsOpened = false;

    static constexpr float kFadeTime = 0.2f;

    /// Shows the saved switch positions.
    void Init();
    void OnClickOnSettings();
    void OnSoundClick();
    void OnVibrationClick();
    void ShowSettingsButton();
    /// Hides the button and fades the switches out; settingsOpened keeps its value.
    void HideSettingsButton();

    void Start() override;

private:
    pb::Routine OpenClose(bool open);
    void Fade(bool open);
    void SetAlpha(float alpha);

    pb::RoutineId fade_ = 0;
};

} // namespace game
