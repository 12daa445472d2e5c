/*
 * Keeps clips, channels and voice ids, and leaves storing and sounding to the backend's virtual
 * methods. A clip id is its slot plus one, and slots are not reused. Play gives a channel a new
 * voice; a voice on a reserved clip is marked waiting until Fill starts it. A channel keeps its
 * voice id after the sound ends, so a nonzero id alone does not mean it is busy: Sounding decides
 * that.
 */
#include "engine/audio/ChannelAudioDevice.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pb {

ClipId ChannelAudioDevice::Upload(const AudioClipData& clip) {
    const size_t slot = clips_.size();
    clips_.push_back({});
    // A failed upload leaves its slot behind as a dead entry, which Find rejects.
    if (clip.sampleRate <= 0 || !StoreClip(slot, clip)) return 0;
    clips_[slot] = {clip.duration(), clip.frameCount(), true};
    return ClipId(slot + 1);
}

ClipId ChannelAudioDevice::Reserve(float seconds) {
    const size_t slot = clips_.size();
    const float length = std::max(seconds, 0.0f);
    // Half a second reserves 22050 frames. When the device needs no samples the clip is ready at
    // once.
    clips_.push_back({length, size_t(std::lround(double(length) * kAudioSampleRate)), true, !needsSamples()});
    return ClipId(slot + 1);
}

bool ChannelAudioDevice::Fill(ClipId clip, const AudioClipData& data) {
    if (clip == 0 || clip > clips_.size() || !clips_[clip - 1].live || clips_[clip - 1].ready) return false;
    Clip& c = clips_[clip - 1];
    const bool stored = data.sampleRate > 0 && StoreClip(clip - 1, data);
    // A failed store still marks the clip ready, with no frames: its waiting voices are dropped
    // below and later plays return 0.
    c = {stored ? data.duration() : 0.0f, stored ? data.frameCount() : 0, true, true};
    for (int ch = 0; ch < kChannels; ++ch) {
        Channel& channel = channels_[ch];
        if (channel.voice == 0 || channel.clip != clip || !channel.waiting) continue;
        channel.waiting = false;
        if (c.frames == 0)
            channel.voice = 0;
        else
            StartChannel(ch, clip - 1, channel.volume * master_, channel.loop);
    }
    return stored;
}

const ChannelAudioDevice::Clip* ChannelAudioDevice::Find(ClipId clip) const {
    if (clip == 0 || clip > clips_.size() || !clips_[clip - 1].live) return nullptr;
    return &clips_[clip - 1];
}

void ChannelAudioDevice::Unload(ClipId clip) {
    if (!Find(clip)) return;
    for (int c = 0; c < kChannels; ++c) {
        if (channels_[c].voice == 0 || channels_[c].clip != clip) continue;
        // Channels are halted before the clip is freed, so none is still playing from its storage.
        HaltChannel(c);
        channels_[c].voice = 0;
        channels_[c].waiting = false;
    }
    FreeClip(clip - 1);
    clips_[clip - 1] = {};
}

float ChannelAudioDevice::ClipLength(ClipId clip) const {
    const Clip* c = Find(clip);
    return c ? c->length : 0.0f;
}

int ChannelAudioDevice::FreeChannel() const {
    for (int c = 0; c < kChannels; ++c)
        if (channels_[c].voice == 0 || !Sounding(c)) return c;
    // Every channel sounds: the oldest one-shot is the least missed. Loops (music) are kept.
    int oldest = -1;
    // Voice ids grow, so the smallest is the oldest: with loop 7 and one-shots 9 and 12, the
    // channel of 9 is taken.
    for (int c = 0; c < kChannels; ++c)
        if (!channels_[c].loop && (oldest < 0 || channels_[c].voice < channels_[oldest].voice)) oldest = c;
    return oldest;
}

VoiceId ChannelAudioDevice::Play(ClipId clip, float volume, bool loop) {
    const Clip* c = Find(clip);
    if (!c || (c->ready && c->frames == 0)) return 0;
    const int channel = FreeChannel();
    if (channel < 0) {
        log::Debug("Audio: all {} channels hold loops; clip {} not played", kChannels, clip);
        return 0;
    }
    // Clears a stolen voice or the remains of one that has ended.
    if (channels_[channel].voice != 0) HaltChannel(channel);
    volume = std::clamp(volume, 0.0f, 1.0f);
    const VoiceId voice = nextVoice_++;
    // The volume is stored without the master volume, so a later master change can rescale it: 0.5
    // at master 0.5 sounds at 0.25.
    channels_[channel] = {voice, clip, volume, loop, !c->ready};
    if (c->ready) StartChannel(channel, clip - 1, volume * master_, loop);
    return voice;
}

int ChannelAudioDevice::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (int c = 0; c < kChannels; ++c)
        if (channels_[c].voice == voice) return c;
    return -1;
}

void ChannelAudioDevice::Stop(VoiceId voice) {
    const int c = ChannelOf(voice);
    if (c < 0) return;
    HaltChannel(c);
    channels_[c].voice = 0;
    channels_[c].waiting = false;
}

void ChannelAudioDevice::StopAll() {
    for (int c = 0; c < kChannels; ++c) {
        if (channels_[c].voice == 0) continue;
        HaltChannel(c);
        channels_[c].voice = 0;
        channels_[c].waiting = false;
    }
}

void ChannelAudioDevice::SetVolume(VoiceId voice, float volume) {
    const int c = ChannelOf(voice);
    if (c < 0) return;
    // For a waiting voice this stored value is what Fill starts it with.
    channels_[c].volume = std::clamp(volume, 0.0f, 1.0f);
    SetChannelGain(c, channels_[c].volume * master_);
}

bool ChannelAudioDevice::IsPlaying(VoiceId voice) const {
    const int c = ChannelOf(voice);
    return c >= 0 && Sounding(c);
}

int ChannelAudioDevice::PlayingCount() const {
    int n = 0;
    for (int c = 0; c < kChannels; ++c)
        n += channels_[c].voice != 0 && Sounding(c);
    return n;
}

void ChannelAudioDevice::Update(float dt) {
    // A negative step counts as 0, so backends never run backwards.
    Advance(std::max(dt, 0.0f));
}

void ChannelAudioDevice::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (int c = 0; c < kChannels; ++c)
        if (channels_[c].voice != 0) SetChannelGain(c, channels_[c].volume * master_);
}

} // namespace pb
