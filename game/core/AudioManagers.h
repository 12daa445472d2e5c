#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/SoundIds.h"

#include <vector>

namespace pb {
class AudioSource;
}

namespace game {

class AudioManager : public pb::Component {
  public:
    float Volume = 1;
    virtual void Init() = 0;
};

/// The store keys of the music and the sound-effect switches (1 on, 0 off; on when absent).
/// They live beside the saved record, not in it: the record's `SoundEnabled` stays the master
/// switch with its meaning unchanged, and these two only ever silence more.
inline constexpr const char* kMusicKey = "music";
inline constexpr const char* kEffectsKey = "sfx";

/// The garden music; silent (but still playing) while sound or the music switch is off.
class MusicManager : public AudioManager {
  public:
    pb::Handle<pb::AudioSource> source;
    /// The music switch, read from the store at Init.
    bool musicOn = true;
    void Init() override;
    void SetActive();
    void Play();
    void Stop();
};

/// One source per sound identifier; a sound still playing restarts. Silent while sound or the
/// effects switch is off.
class SoundManager : public AudioManager {
  public:
    std::vector<pb::Handle<pb::AudioSource>> Clips;
    /// The effects switch, read from the store at Init.
    bool effectsOn = true;
    void Init() override;
    void Play(SoundCollection clip);
};

} // namespace game
