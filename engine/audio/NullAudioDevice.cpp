#include "engine/audio/NullAudioDevice.h"

#include <cmath>

namespace pb {
namespace {

// Frame times summed in float drift by a few ulps; a clip is over when under half a sample is left.
constexpr float kHalfSample = 0.5f / kAudioSampleRate;

} // namespace

void NullAudioDevice::StartChannel(int channel, size_t clipSlot, float gain, bool loop) {
    state_[channel] = {true, loop, 0.0f, SlotLength(clipSlot), gain};
}

void NullAudioDevice::Advance(float dt) {
    for (State& s : state_) {
        if (!s.playing) continue;
        s.position += dt;
        if (s.loop) {
            s.position = std::fmod(s.position, s.length);
        } else if (s.position >= s.length - kHalfSample) {
            s.playing = false;
            s.position = 0;
        }
    }
}

float NullAudioDevice::PlaybackPosition(VoiceId voice) const {
    const int c = ChannelOf(voice);
    return c >= 0 && state_[c].playing ? state_[c].position : 0.0f;
}

float NullAudioDevice::EffectiveVolume(VoiceId voice) const {
    const int c = ChannelOf(voice);
    return c >= 0 && state_[c].playing ? state_[c].gain : 0.0f;
}

} // namespace pb
