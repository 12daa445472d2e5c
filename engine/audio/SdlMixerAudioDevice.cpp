/*
 * Turns channel operations into SDL_mixer calls. Opening claims the one output and records the
 * format the device granted; storing a clip converts its float samples to that format and wraps
 * them in a chunk, which a channel then plays by slot. A chunk borrows its bytes from the vector
 * beside it, so a slot's PCM has to outlive any playback of it.
 */
#include "engine/audio/SdlMixerAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

namespace pb {
namespace {

bool g_open = false;

} // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (g_open) return fail("an SDL_mixer output is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    // 1024 frames (23 ms) keeps taps responsive without starving slow machines. Every clip is
    // mono: a mono mix keeps each held clip at two bytes a frame (SDL spreads it to the speakers).
    if (Mix_OpenAudio(kAudioSampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
        // Copied before the subsystem shuts down, because SDL's error text can change during the
        // shutdown.
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    // The device may settle on another rate or channel count than requested, so StoreClip converts
    // to what is reported here.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    g_open = true;
    return std::unique_ptr<SdlMixerAudioDevice>(new SdlMixerAudioDevice(rate, format, channels));
}

SdlMixerAudioDevice::SdlMixerAudioDevice(int rate, uint16_t format, int channels)
    : rate_(rate), format_(format), outputChannels_(channels) {}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    // Playback stops first, then the chunks go, then the mixer closes. The PCM vectors are
    // destroyed after this body, when the mixer can no longer read them.
    Mix_HaltChannel(-1);
    for (Chunk& c : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

bool SdlMixerAudioDevice::StoreClip(size_t slot, const AudioClipData& clip) {
    if (chunks_.size() <= slot) chunks_.resize(slot + 1);
    if (clip.samples.empty()) return true;
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format_, Uint8(outputChannels_), rate_);
    if (built < 0) {
        log::Warning("Audio: cannot convert a {} Hz clip for the device: {}", clip.sampleRate,
                     SDL_GetError());
        return false;
    }
    const size_t bytes = clip.samples.size() * sizeof(float);
    // SDL converts in place, so the buffer needs room for the largest intermediate result,
    // `len_mult` times the input.
    std::vector<uint8_t> pcm(bytes * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(pcm.data(), clip.samples.data(), bytes);
    size_t converted = bytes;
    if (built == 1) {
        cvt.buf = pcm.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            log::Warning("Audio: clip conversion failed: {}", SDL_GetError());
            return false;
        }
        converted = size_t(cvt.len_cvt);
    }
    pcm.resize(converted);
    pcm.shrink_to_fit(); // the conversion's working room is not kept with the clip
    // The chunk points into `pcm` without copying. The shrink above may reallocate, so it has to
    // come first; moving the vector into the slot keeps the address.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(pcm.data(), Uint32(pcm.size()));
    if (!chunk) {
        log::Warning("Audio: cannot make a mixer chunk: {}", Mix_GetError());
        return false;
    }
    chunks_[slot] = {std::move(pcm), chunk};
    return true;
}

void SdlMixerAudioDevice::FreeClip(size_t slot) {
    if (slot >= chunks_.size()) return;
    if (chunks_[slot].chunk) Mix_FreeChunk(chunks_[slot].chunk);
    // The cleared pointer keeps a second call, or the destructor, from freeing the chunk again.
    chunks_[slot] = {};
}

void SdlMixerAudioDevice::StartChannel(int channel, size_t clipSlot, float gain, bool loop) {
    SetChannelGain(channel, gain);
    Mix_PlayChannel(channel, chunks_[clipSlot].chunk, loop ? -1 : 0);
}

void SdlMixerAudioDevice::HaltChannel(int channel) {
    Mix_HaltChannel(channel);
}

bool SdlMixerAudioDevice::ChannelBusy(int channel) const {
    return Mix_Playing(channel) != 0;
}

void SdlMixerAudioDevice::SetChannelGain(int channel, float gain) {
    // Gain 0.5 becomes 64 on the mixer's scale of 0 to 128.
    Mix_Volume(channel, int(std::lround(gain * MIX_MAX_VOLUME)));
}

} // namespace pb
