#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/World.h"

namespace pb {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device)
    : WorldSystem(world), device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()) {}

ClipId AudioSystem::AddClip(const std::string& name, const AudioClipData& data) {
    auto it = clips_.find(name);
    if (it != clips_.end()) device_->Unload(it->second);
    const ClipId id = device_->Upload(data);
    clips_[name] = id;
    return id;
}

ClipId AudioSystem::FindClip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 0 : it->second;
}

VoiceId AudioSystem::PlayOneShot(ClipId clip, float volume) {
    return device_->Play(clip, volume, false);
}

void AudioSystem::OnLateFrame(float) {
    // Sound runs on wall time: a paused game (time scale 0) still lets its sounds play out.
    device_->Update(world().clock().unscaledDeltaTime());
}

} // namespace pb
