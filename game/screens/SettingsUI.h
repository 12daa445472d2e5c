#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/flow/Picture.h"

#include <vector>

namespace pb {
class UiImage;
}

namespace game {

/// The settings corner: a button that fades the switches in and out: sound (the master switch,
/// in the saved record), music and sound effects (each in the store, under sound), vibration
/// and the language.
class SettingsUI : public pb::Component {
public:
    Picture soundOn;
    Picture soundOff;
    Picture vibrationOn;
    Picture vibrationOff;
    pb::Handle<pb::UiImage> settings;
    pb::Handle<pb::UiImage> sound;
    pb::Handle<pb::UiImage> vibration;
    /// The music and effects switches; they show soundOn / soundOff.
    pb::Handle<pb::UiImage> music;
    pb::Handle<pb::UiImage> effects;
    /// Cycles through the shipped languages; shows the current one's code and own name.
    pb::Handle<pb::UiImage> language;
    bool settingsOpened = false;

    static constexpr float kFadeTime = 0.2f;

    /// Shows the saved switch positions.
    void Init();
    void OnClickOnSettings();
    void OnSoundClick();
    void OnVibrationClick();
    void OnMusicClick();
    void OnEffectsClick();
    /// The next shipped language, shown at once and kept in the store (not in the record).
    void OnLanguageClick();
    void ShowSettingsButton();
    /// Hides the button and fades the switches out; settingsOpened keeps its value.
    void HideSettingsButton();

    void Start() override;

private:
    pb::Routine OpenClose(bool open);
    void Fade(bool open);
    void SetAlpha(float alpha);
    void ShowLanguageLabels();
    std::vector<pb::UiImage*> Switches() const;

    pb::RoutineId fade_ = 0;
};

} // namespace game
