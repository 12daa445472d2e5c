/*
 * Forwards audio calls to an inner NullAudioDevice, with Play first adding one to the clip's
 * count. The counts live in a map outside the device, so a test can read them without access to
 * the device itself.
 */
#pragma once
#include "engine/audio/NullAudioDevice.h"

#include <map>
#include <string_view>

namespace pbtest {

/// A silent device that counts every clip started, so a test sees each play even within one frame.
class RecordingAudioDevice final : public pb::AudioDevice {
public:
    // Not owned: the map must stay alive while clips are played, and null turns counting off.
    std::map<pb::ClipId, int>* starts = nullptr;
    std::string_view backendName() const override { return "recording"; }
    pb::ClipId Upload(const pb::AudioClipData& clip) override { return inner.Upload(clip); }
    void Unload(pb::ClipId clip) override { inner.Unload(clip); }
    float ClipLength(pb::ClipId clip) const override { return inner.ClipLength(clip); }
    pb::VoiceId Play(pb::ClipId clip, float volume, bool loop) override {
        // A new clip's entry begins at 0, so its first play gives 1; a looping clip counts once
        // per Play call, not per repeat.
        if (starts) ++(*starts)[clip];
        return inner.Play(clip, volume, loop);
    }
    void Stop(pb::VoiceId voice) override { inner.Stop(voice); }
    void StopAll() override { inner.StopAll(); }
    void SetVolume(pb::VoiceId voice, float volume) override { inner.SetVolume(voice, volume); }
    bool IsPlaying(pb::VoiceId voice) const override { return inner.IsPlaying(voice); }
    int PlayingCount() const override { return inner.PlayingCount(); }
    void Update(float dt) override { inner.Update(dt); }
    void SetMasterVolume(float volume) override { inner.SetMasterVolume(volume); }
    float masterVolume() const override { return inner.masterVolume(); }

private:
    pb::NullAudioDevice inner;
};

} // namespace pbtest
