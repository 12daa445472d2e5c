#pragma once
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace pb {

/// An uploaded clip; 0 is no clip.
using ClipId = uint32_t;
/// One playback of a clip; 0 is no voice. Ids are never reused, so a stale id reads as stopped.
using VoiceId = uint32_t;

/// Plays uploaded clips. Main thread only.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    /// "sdl_mixer" or "null".
    virtual std::string_view backendName() const = 0;

    /// Copies the clip into the device's format; 0 when it cannot.
    virtual ClipId Upload(const AudioClipData& clip) = 0;
    /// A clip whose samples come later through Fill, lasting about `seconds` until then. Voices
    /// asked for before then wait (they count as playing) and start from the beginning when the
    /// samples come. 0 when the device cannot hold back clips (the caller uploads at once).
    virtual ClipId Reserve(float /*seconds*/) { return 0; }
    /// Gives a reserved clip its samples; false for a clip that was not reserved or is filled.
    virtual bool Fill(ClipId /*clip*/, const AudioClipData& /*data*/) { return false; }
    /// False for a device that never sounds: a reserved clip is then complete without samples,
    /// so nobody need render them.
    virtual bool needsSamples() const { return true; }
    /// Stops the clip's voices and frees it.
    virtual void Unload(ClipId clip) = 0;
    /// Seconds; 0 for an unknown clip.
    virtual float ClipLength(ClipId clip) const = 0;

    /// Starts the clip from its beginning; 0 for an unknown or empty clip.
    virtual VoiceId Play(ClipId clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    /// Volume 0..1, multiplied by the master volume.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Voices currently sounding.
    virtual int PlayingCount() const = 0;

    /// Once per frame with the frame's real time.
    virtual void Update(float dt) = 0;

    virtual void SetMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
};

/// Headless runs get the null device; otherwise SDL2_mixer, falling back to the null device
/// (with one warning) when no audio output can be opened.
std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless);

} // namespace pb
