#pragma once
#include "engine/audio/ChannelAudioDevice.h"

namespace pb {

/// Silent device for headless runs and tests: voices advance a virtual play position by the
/// frame time given to Update, and one-shots stop once their clip's length has passed.
class NullAudioDevice final : public ChannelAudioDevice {
  public:
    /// `takesSamples`: reserved clips wait for their samples as on a real device (tests of
    /// clips that come late); otherwise a clip's length is all this device needs.
    explicit NullAudioDevice(bool takesSamples = false) : takesSamples_(takesSamples) {}

    std::string_view backendName() const override { return "null"; }
    bool needsSamples() const override { return takesSamples_; }

    /// Seconds into the clip; 0 for a voice that is not playing.
    float PlaybackPosition(VoiceId voice) const;
    /// Volume times master volume, as a real device would apply it; 0 for a voice not playing.
    float EffectiveVolume(VoiceId voice) const;

  protected:
    bool StoreClip(size_t, const AudioClipData&) override { return true; }
    void FreeClip(size_t) override {}
    void StartChannel(int channel, size_t clipSlot, float gain, bool loop) override;
    void HaltChannel(int channel) override { state_[channel].playing = false; }
    bool ChannelBusy(int channel) const override { return state_[channel].playing; }
    void SetChannelGain(int channel, float gain) override { state_[channel].gain = gain; }
    void Advance(float dt) override;

  private:
    struct State {
        bool playing = false;
        bool loop = false;
        float position = 0;
        float length = 0;
        float gain = 0;
    };
    std::array<State, kChannels> state_{};
    bool takesSamples_;
};

} // namespace pb
