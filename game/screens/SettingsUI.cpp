/*
 * Runs the settings corner: a tap flips a switch, keeps its new value and repaints its picture,
 * while a routine fades the switches in and out. Sound and vibration live in the saved record
 * reached through GameC; music, effects and language live in the key-value store. Start calls
 * Init, which reads both places to paint the first state, and each handler afterwards repaints
 * what it changed. Opening, closing and hiding all go through Fade, so one fade runs at a time.
 */
#include "game/screens/SettingsUI.h"

#include "engine/scene/GameObject.h"
#include "engine/core/Translate.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/Localization.h"
#include "game/services/KitServices.h"
#include "kits/haptics/Haptics.h"

namespace game {

namespace {

// Points into the live record, so a handler changes the setting in place and then calls Save to
// write it out. Null while there is no GameC.
SettingsData* Settings() {
    GameC* game = GameC::Instance();
    return game ? &game->SaveLoadSystem().Data().Settings : nullptr;
}

void Save() {
    if (GameC* game = GameC::Instance()) game->SaveLoadSystem().Save();
}

void Apply(const pb::Handle<pb::UiImage>& image, const Picture& picture) {
    if (pb::UiImage* i = image.Get()) {
        // The switch's alpha belongs to the fade, so it is put back after the picture is applied;
        // otherwise a repaint could change how far a switch has faded.
        const float alpha = i->color.a;
        picture.ApplyTo(*i);
        i->color.a = alpha;
    }
}

} // namespace

void SettingsUI::Init() {
    const SettingsData* s = Settings();
    if (!s) return;
    Apply(sound, s->SoundEnabled ? soundOn : soundOff);
    Apply(vibration, s->VibrationEnabled ? vibrationOn : vibrationOff);
    // Read from the store: the managers learn their switches after the form holder's start-up.
    auto* storage = world().GetSystem<pb::StorageSystem>();
    // A key that was never written reads as 1, so music and effects start switched on, as they do
    // when there is no storage system.
    const auto on = [storage](const char* key) { return !storage || storage->store().GetInt(key, 1) != 0; };
    Apply(music, on(kMusicKey) ? soundOn : soundOff);
    Apply(effects, on(kEffectsKey) ? soundOn : soundOff);
    ShowLanguageLabels();
}

void SettingsUI::Start() { Init(); }

void SettingsUI::ShowLanguageLabels() {
    pb::UiImage* button = language.Get();
    if (!button) return;
    const std::string code = pb::CurrentCatalogCode();
    // The first shipped language stands in when no entry matches the current code, so the list
    // must not be empty.
    const ShippedLanguage* shown = &ShippedLanguages().front();
    for (const ShippedLanguage& l : ShippedLanguages())
        if (code == l.code) shown = &l;
    // The button names the language in itself, so a player lost in a foreign one finds theirs.
    if (pb::GameObject* g = button->gameObject().Find("Glyph"))
        if (auto* t = g->GetComponent<pb::UiText>()) t->text = shown->label;
    if (pb::GameObject* g = button->gameObject().Find("State"))
        if (auto* t = g->GetComponent<pb::UiText>()) t->text = shown->name;
}

void SettingsUI::OnLanguageClick() {
    const std::string next = NextLanguage(pb::CurrentCatalogCode());
    // The choice is kept only if the store is open; the language on screen changes either way.
    if (auto* storage = world().GetSystem<pb::StorageSystem>())
        if (storage->store().IsOpen()) storage->store().SetString(kLanguageKey, next);
    // Has to come before the labels are refreshed, because they are chosen by the current
    // catalogue code.
    ShowLanguage(next);
    ShowLanguageLabels();
}

void SettingsUI::OnClickOnSettings() {
    settingsOpened = !settingsOpened;
    Fade(settingsOpened);
}

void SettingsUI::OnSoundClick() {
    SettingsData* s = Settings();
    if (!s) return;
    s->SoundEnabled = !s->SoundEnabled;
    Save();
    Apply(sound, s->SoundEnabled ? soundOn : soundOff);
    if (GameC* game = GameC::Instance())
        if (MusicManager* music = game->MusicManager.Get()) music->SetActive();
}

void SettingsUI::OnMusicClick() {
    GameC* game = GameC::Instance();
    MusicManager* tunes = game ? game->MusicManager.Get() : nullptr;
    // The manager's own flag is the one flipped, so without a manager neither the store nor the
    // picture changes.
    if (!tunes) return;
    tunes->musicOn = !tunes->musicOn;
    if (auto* storage = world().GetSystem<pb::StorageSystem>()) storage->store().SetInt(kMusicKey, tunes->musicOn);
    Apply(music, tunes->musicOn ? soundOn : soundOff);
    tunes->SetActive();
}

void SettingsUI::OnEffectsClick() {
    GameC* game = GameC::Instance();
    SoundManager* sounds = game ? game->SoundManager.Get() : nullptr;
    if (!sounds) return;
    sounds->effectsOn = !sounds->effectsOn;
    if (auto* storage = world().GetSystem<pb::StorageSystem>()) storage->store().SetInt(kEffectsKey, sounds->effectsOn);
    Apply(effects, sounds->effectsOn ? soundOn : soundOff);
}

void SettingsUI::OnVibrationClick() {
    SettingsData* s = Settings();
    if (!s) return;
    s->VibrationEnabled = !s->VibrationEnabled;
    Save();
    Apply(vibration, s->VibrationEnabled ? vibrationOn : vibrationOff);
    if (pb::kits::Haptics* haptics = GameHaptics()) haptics->SetEnabled(s->VibrationEnabled);
}

void SettingsUI::ShowSettingsButton() {
    if (pb::UiImage* button = settings.Get()) button->gameObject().SetActive(true);
}

void SettingsUI::HideSettingsButton() {
    if (pb::UiImage* button = settings.Get()) button->gameObject().SetActive(false);
    Fade(false);
}

void SettingsUI::Fade(bool open) {
    // The running fade is stopped first: two at once would write the same alphas, and a closing
    // one would end by deactivating switches that had just been opened.
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(OpenClose(open));
}

// Only the alpha fades: the switch pictures carry their colour in the tint, and their glyphs
// fade with them.
void SettingsUI::SetAlpha(float alpha) {
    for (pb::UiImage* i : Switches()) {
        i->color.a = alpha;
        std::vector<pb::UiText*> glyphs;
        i->gameObject().GetComponentsInChildren(glyphs, true);
        for (pb::UiText* text : glyphs) text->color.a = alpha;
    }
}

// Skips handles that are not set, so a scene may leave switches out. The settings button is not in
// the list and so never fades with them.
std::vector<pb::UiImage*> SettingsUI::Switches() const {
    std::vector<pb::UiImage*> out;
    for (const auto* image : {&sound, &music, &effects, &vibration, &language})
        if (pb::UiImage* i = image->Get()) out.push_back(i);
    return out;
}

pb::Routine SettingsUI::OpenClose(bool open) {
    // Switches are activated before they fade in and deactivated only after they have faded out,
    // so both fades can be seen.
    if (open)
        for (pb::UiImage* i : Switches()) i->gameObject().SetActive(true);
    for (float t = 0; t < kFadeTime;) {
        t += world().clock().deltaTime();
        SetAlpha(open ? t / kFadeTime : 1 - t / kFadeTime);
        co_await pb::NextFrame{};
    }
    // The last step usually carries t past kFadeTime, so the exact end value is set here: opening
    // in steps of 0.08 s gives 0.4, 0.8, 1.2 and then 1.
    SetAlpha(open ? 1.0f : 0.0f);
    if (!open)
        for (pb::UiImage* i : Switches()) i->gameObject().SetActive(false);
    // Zero means that no fade is running, so the next Fade does not try to stop a finished
    // routine.
    fade_ = 0;
}

} // namespace game
