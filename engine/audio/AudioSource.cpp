/*
 * Ties a component to one voice on the world's audio device, doing nothing when the world has no
 * AudioSystem. The voice id is kept after a sound ends by itself, since the device reads it as
 * stopped.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace pb {

AudioSystem* AudioSource::System() const {
    return world().GetSystem<AudioSystem>();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    AudioSystem* audio = System();
    if (!audio) return;
    AudioDevice& device = audio->device();
    // Done before the lookup, so an unknown clip still silences the previous sound.
    device.Stop(voice_);
    voice_ = audio->Play(clip ? clip : audio->FindClip(clipName), volume, loop);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = System()) audio->device().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = voice_ ? System() : nullptr;
    return audio && audio->device().IsPlaying(voice_);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (AudioSystem* audio = System()) audio->device().SetVolume(voice_, v);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace pb
