/*
 * Gates music and effects on the saved SoundEnabled setting, read afresh at each request; a
 * missing controller counts as sound off.
 */
#include "game/core/AudioManagers.h"

#include "engine/audio/AudioSource.h"
#include "game/core/GameC.h"

namespace game {

namespace {
bool SoundOn() {
    GameC* g = GameC::Instance();
    return g && g->SaveLoadSystem().Data().Settings.SoundEnabled;
}
} // namespace

void MusicManager::SetActive() {
    if (auto* s = source.Get()) s->SetVolume(SoundOn() ? Volume : 0.0f);
}

void MusicManager::Play() {
    if (auto* s = source.Get()) {
        // Set before Play so that playback starts at the right level, muted or not.
        s->volume = SoundOn() ? Volume : 0.0f;
        s->Play();
    }
}

void MusicManager::Stop() {
    if (auto* s = source.Get()) s->Stop();
}

void SoundManager::Play(SoundCollection clip) {
    if (!SoundOn()) return;
    const auto i = static_cast<size_t>(clip);
    // Identifiers beyond the authored list stay silent.
    if (i >= Clips.size()) return;
    if (auto* s = Clips[i].Get()) s->Play();
}

} // namespace game
