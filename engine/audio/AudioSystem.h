#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/scene/WorldSystem.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pb {

/// Owns the world's audio device and its named clips; advances the device once per frame.
class AudioSystem final : public WorldSystem {
  public:
    /// Takes `device`; without one the world is silent (a NullAudioDevice).
    explicit AudioSystem(World& world, std::unique_ptr<AudioDevice> device = nullptr);

    AudioDevice& device() const { return *device_; }

    /// Uploads a clip under `name`; a clip already of that name is stopped and replaced.
    ClipId AddClip(const std::string& name, const AudioClipData& data);
    /// 0 when no clip has that name.
    ClipId FindClip(std::string_view name) const;
    /// Fire-and-forget playback for sounds no component needs to stop.
    VoiceId PlayOneShot(ClipId clip, float volume = 1);

    void SetMasterVolume(float volume) { device_->SetMasterVolume(volume); }
    float masterVolume() const { return device_->masterVolume(); }

    void OnLateFrame(float dt) override;

  private:
    std::unique_ptr<AudioDevice> device_;
    std::map<std::string, ClipId, std::less<>> clips_;
};

} // namespace pb
