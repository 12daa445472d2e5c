#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/scene/WorldSystem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pb {

class ClipRenderer;

/// A clip made when it is needed rather than when it is added: `render` runs once, off the
/// frame, and may run on another thread (it must only read what it captured by value).
struct ClipSource {
    /// The most the clip lasts; a device that never sounds plays it for this long.
    float seconds = 0;
    std::function<AudioClipData()> render;
};

/// Owns the world's audio device and its named clips; advances the device once per frame.
class AudioSystem final : public WorldSystem {
  public:
    /// Takes `device`; without one the world is silent (a NullAudioDevice).
    explicit AudioSystem(World& world, std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioSystem() override;

    AudioDevice& device() const { return *device_; }

    /// Uploads a clip under `name`; a clip already of that name is stopped and replaced.
    ClipId AddClip(const std::string& name, const AudioClipData& data);
    /// Adds a clip rendered in the background (the one waited for first); a device that never
    /// sounds gets its length only and nothing is rendered. Plays asked for before it is ready
    /// start when it is. A device that cannot wait for clips gets it rendered now.
    ClipId AddClip(const std::string& name, ClipSource source);
    /// 0 when no clip has that name.
    ClipId FindClip(std::string_view name) const;
    /// Starts a clip, hurrying its rendering when it is not ready yet.
    VoiceId Play(ClipId clip, float volume, bool loop);
    /// Fire-and-forget playback for sounds no component needs to stop.
    VoiceId PlayOneShot(ClipId clip, float volume = 1);
    /// Clips added with a ClipSource whose samples have not reached the device yet.
    size_t clipsWaiting() const { return waiting_.size(); }

    void SetMasterVolume(float volume) { device_->SetMasterVolume(volume); }
    float masterVolume() const { return device_->masterVolume(); }

    void OnLateFrame(float dt) override;

  private:
    void TakeRendered();
    void Forget(ClipId clip);

    std::unique_ptr<AudioDevice> device_;
    std::map<std::string, ClipId, std::less<>> clips_;
    std::unique_ptr<ClipRenderer> renderer_; // after the device: stops before it goes
    std::map<ClipId, size_t> waiting_;       // clip -> its render ticket
    std::map<size_t, ClipId> tickets_;
};

} // namespace pb
