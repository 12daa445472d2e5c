#pragma once
#include "engine/audio/AudioDevice.h"

#include <array>
#include <vector>

namespace pb {

/// The voice bookkeeping every backend shares, so a headless run allocates, steals and stops
/// voices exactly like a real device: a fixed set of channels, one voice per channel, and
/// when all are busy the oldest one-shot gives way.
class ChannelAudioDevice : public AudioDevice {
  public:
    static constexpr int kChannels = 32;

    ClipId Upload(const AudioClipData& clip) override;
    ClipId Reserve(float seconds) override;
    bool Fill(ClipId clip, const AudioClipData& data) override;
    void Unload(ClipId clip) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    int PlayingCount() const override;
    void Update(float dt) override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

  protected:
    /// Backend storage for a clip at `slot`; false when the backend cannot take it.
    virtual bool StoreClip(size_t slot, const AudioClipData& clip) = 0;
    virtual void FreeClip(size_t slot) = 0;
    virtual void StartChannel(int channel, size_t clipSlot, float gain, bool loop) = 0;
    virtual void HaltChannel(int channel) = 0;
    virtual bool ChannelBusy(int channel) const = 0;
    virtual void SetChannelGain(int channel, float gain) = 0;
    virtual void Advance(float /*dt*/) {}

    /// Channel of a live voice, or -1.
    int ChannelOf(VoiceId voice) const;
    /// Length in seconds of the clip stored at `slot`.
    float SlotLength(size_t slot) const { return clips_[slot].length; }

  private:
    struct Clip {
        float length = 0;
        size_t frames = 0;
        bool live = false;
        bool ready = true; ///< false while a reserved clip waits for its samples
    };
    struct Channel {
        VoiceId voice = 0;
        ClipId clip = 0;
        float volume = 1;
        bool loop = false;
        bool waiting = false; ///< its clip's samples have not come yet: nothing sounds
    };
    bool Sounding(int channel) const { return channels_[channel].waiting || ChannelBusy(channel); }
    int FreeChannel() const;
    const Clip* Find(ClipId clip) const;

    std::vector<Clip> clips_;
    std::array<Channel, kChannels> channels_{};
    VoiceId nextVoice_ = 1;
    float master_ = 1;
};

} // namespace pb
