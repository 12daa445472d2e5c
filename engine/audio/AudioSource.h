#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace pb {

class AudioSystem;

/// Plays one clip through the world's AudioSystem. Deactivating or destroying the object stops it.
class AudioSource : public Component {
  public:
    /// The clip to play; when 0, `clipName` is looked up in the AudioSystem at Play.
    ClipId clip = 0;
    std::string clipName;
    /// Applies from the next Play; SetVolume also changes the sound already playing.
    float volume = 1;
    bool loop = false;
    /// Plays whenever the source becomes enabled and active.
    bool playOnAwake = false;

    /// Starts the clip from its beginning (cutting off this source's previous sound).
    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetVolume(float v);
    /// The current sound, 0 when none was started.
    VoiceId voice() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    AudioSystem* System() const;

    VoiceId voice_ = 0;
};

} // namespace pb
