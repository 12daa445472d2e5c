/*
 * Gates music and effects behind the record's master switch, asked again on each call, and a store
 * switch cached at Init. Muted music keeps running at volume 0, so SetActive can bring it back; a
 * muted effect is not started at all.
 */
#include "game/core/AudioManagers.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"

namespace game {

namespace {
bool SoundOn() {
    GameC* g = GameC::Instance();
    return g && g->SaveLoadSystem().Data().Settings.SoundEnabled;
}

bool SwitchOn(pb::World& world, const char* key) {
    auto* storage = world.GetSystem<pb::StorageSystem>();
    // Without storage the switch counts as on, the same as an absent key.
    return !storage || storage->store().GetInt(key, 1) != 0;
}
} // namespace

void MusicManager::Init() {
    musicOn = SwitchOn(world(), kMusicKey);
    SetActive();
}

void MusicManager::SetActive() {
    if (auto* s = source.Get()) s->SetVolume(SoundOn() && musicOn ? Volume : 0.0f);
}

void MusicManager::Play() {
    if (auto* s = source.Get()) {
        s->volume = SoundOn() && musicOn ? Volume : 0.0f;
        s->Play();
    }
}

void SoundManager::Init() {
    effectsOn = SwitchOn(world(), kEffectsKey);
}

void MusicManager::Stop() {
    if (auto* s = source.Get()) s->Stop();
}

void SoundManager::Play(SoundCollection clip) {
    if (!SoundOn() || !effectsOn) return;
    const auto i = static_cast<size_t>(clip);
    // An identifier beyond the configured clips plays nothing.
    if (i >= Clips.size()) return;
    if (auto* s = Clips[i].Get()) s->Play();
}

} // namespace game
