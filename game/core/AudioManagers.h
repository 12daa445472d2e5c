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

/// The garden music; silent (but still playing) while sound is off.
class MusicManager : public AudioManager {
  public:
    pb::Handle<pb::AudioSource> source;
    void Init() override { SetActive(); }
    void SetActive();
    void Play();
    void Stop();
};

/// One source per sound identifier; a sound still playing restarts.
class SoundManager : public AudioManager {
  public:
    std::vector<pb::Handle<pb::AudioSource>> Clips;
    void Init() override {}
    void Play(SoundCollection clip);
};

} // namespace game
