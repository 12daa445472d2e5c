#pragma once
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipBinding.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pb {

/// Plays one clip at a time from a list of named clips, with no state machine. The pose is
/// applied in the animation update; Play() only chooses what the next update shows.
/// Disabling stops it.
class ClipPlayer : public AnimatedComponent {
  public:
    /// Play the default clip from the start whenever the component becomes enabled.
    bool playAutomatically = true;
    float speed = 1;

    /// Adds a clip under its name; the first one added becomes the default.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    /// False when no clip has that name.
    bool SetDefaultClip(const std::string& name);
    const std::string& defaultClip() const;

    /// Plays the default clip from its start.
    void Play();
    /// Plays the named clip from its start; false (and nothing changes) when unknown.
    bool Play(const std::string& name);
    /// Stops where it is; the pose stays as last applied.
    void Stop();
    /// A Once clip stops after the update that reached its end; the others play until stopped.
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(const std::string& name) const;
    /// The clip playing or last played; "" before any.
    const std::string& currentClipName() const;
    /// Play time of the current clip; grows across loop passes.
    double time() const { return time_; }

    void Evaluate(float dt) override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    int Find(const std::string& name) const;
    void Begin(int clip);

    // Bindings live behind pointers: a clip event may add clips while another one is in use.
    std::vector<std::unique_ptr<ClipBinding>> clips_;
    int default_ = -1;
    int current_ = -1;
    bool playing_ = false;
    bool autoPlayPending_ = false;
    bool firstStep_ = true;
    double time_ = 0;
    uint64_t serial_ = 0;
    std::set<std::string> warnedEvents_;
};

} // namespace pb
