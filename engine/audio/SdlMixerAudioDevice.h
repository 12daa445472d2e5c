#pragma once
#include "engine/audio/ChannelAudioDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace pb {

/// Output through SDL2_mixer: 44100 Hz stereo, one mixer channel per voice. SDL_mixer has a
/// single output per process, so only one of these can be open at a time.
class SdlMixerAudioDevice final : public ChannelAudioDevice {
  public:
    /// Opens the output; null, with the reason in `error`, when it cannot.
    static std::unique_ptr<SdlMixerAudioDevice> Open(std::string* error);
    ~SdlMixerAudioDevice() override;

    std::string_view backendName() const override { return "sdl_mixer"; }
    int outputRate() const { return rate_; }
    int outputChannels() const { return outputChannels_; }

  protected:
    bool StoreClip(size_t slot, const AudioClipData& clip) override;
    void FreeClip(size_t slot) override;
    void StartChannel(int channel, size_t clipSlot, float gain, bool loop) override;
    void HaltChannel(int channel) override;
    bool ChannelBusy(int channel) const override;
    void SetChannelGain(int channel, float gain) override;

  private:
    SdlMixerAudioDevice(int rate, uint16_t format, int channels);

    struct Chunk {
        std::vector<uint8_t> pcm; // the mixer reads straight from here
        Mix_Chunk* chunk = nullptr;
    };
    std::vector<Chunk> chunks_;
    int rate_;
    uint16_t format_;
    int outputChannels_;
};

} // namespace pb
