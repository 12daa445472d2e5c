/*
 * Maps clip names to device ids and carries background renders to the device. A clip with a source
 * gets a reserved id at once and a render ticket; waiting_ and tickets_ hold that pair in both
 * directions and must change together. Finished renders are collected once per frame, and also
 * when a waiting clip is played.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/ClipRenderer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/World.h"

namespace pb {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device)
    : WorldSystem(world), device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

ClipId AudioSystem::AddClip(const std::string& name, const AudioClipData& data) {
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        // Forgotten before the unload, so a late render is not handed to a dead id.
        Forget(it->second);
        device_->Unload(it->second);
    }
    const ClipId id = device_->Upload(data);
    clips_[name] = id;
    return id;
}

ClipId AudioSystem::AddClip(const std::string& name, ClipSource source) {
    const ClipId reserved = device_->Reserve(source.seconds);
    // The other overload also replaces an old clip of this name, so nothing is unloaded before
    // this point.
    if (reserved == 0) return AddClip(name, source.render ? source.render() : AudioClipData{});
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        Forget(it->second);
        device_->Unload(it->second);
    }
    clips_[name] = reserved;
    if (device_->needsSamples()) {
        if (!renderer_) renderer_ = std::make_unique<ClipRenderer>();
        // Calling an empty std::function throws, so a missing render becomes one that yields no
        // samples.
        const size_t ticket = renderer_->Add(source.render ? std::move(source.render) : [] { return AudioClipData{}; });
        waiting_[reserved] = ticket;
        tickets_[ticket] = reserved;
    }
    return reserved;
}

void AudioSystem::Forget(ClipId clip) {
    auto it = waiting_.find(clip);
    if (it == waiting_.end()) return;
    tickets_.erase(it->second); // its result is dropped when it comes
    waiting_.erase(it);
}

ClipId AudioSystem::FindClip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 0 : it->second;
}

VoiceId AudioSystem::Play(ClipId clip, float volume, bool loop) {
    if (auto it = waiting_.find(clip); it != waiting_.end()) {
        // With a worker this only moves the job forward; the voice started below then waits in the
        // device until the samples arrive.
        renderer_->Hurry(it->second);
        TakeRendered(); // without a worker thread it is ready now
    }
    return device_->Play(clip, volume, loop);
}

VoiceId AudioSystem::PlayOneShot(ClipId clip, float volume) {
    return Play(clip, volume, false);
}

void AudioSystem::TakeRendered() {
    if (!renderer_) return;
    for (auto& [ticket, data] : renderer_->TakeFinished()) {
        auto it = tickets_.find(ticket);
        if (it == tickets_.end()) continue; // replaced meanwhile
        const ClipId clip = it->second;
        tickets_.erase(it);
        waiting_.erase(clip);
        device_->Fill(clip, data);
    }
}

void AudioSystem::OnLateFrame(float) {
    // Collected before the device advances, so voices waiting for these samples start in this
    // frame.
    TakeRendered();
    // Sound runs on wall time: a paused game (time scale 0) still lets its sounds play out.
    device_->Update(world().clock().unscaledDeltaTime());
}

} // namespace pb
