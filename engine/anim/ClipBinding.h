#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/core/Handle.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pb {

class Component;
class GameObject;

/// A clip bound to one animated object: each curve's target is looked up by path on first
/// use and again whenever it has been destroyed, so a missing child is skipped, not a crash.
class ClipBinding {
  public:
    ClipBinding() = default;
    explicit ClipBinding(std::shared_ptr<const AnimationClip> clip);

    const AnimationClip* clip() const { return clip_.get(); }
    const std::shared_ptr<const AnimationClip>& shared() const { return clip_; }

    /// Sets every curve's property at clip-local `time`. Stops early once `owner` is no longer
    /// active and enabled (an "active" curve may switch off the animated object itself).
    void Apply(GameObject& root, float time, const Component& owner);
    /// As Apply, blending from `from` at `fromTime` towards this clip: weight 0 is `from`,
    /// 1 is this clip. Curves only `from` has follow `from`; "active" follows this clip at once.
    void ApplyBlended(GameObject& root, float time, ClipBinding& from, float fromTime, float weight,
                      const Component& owner);

  private:
    GameObject* Target(GameObject& root, size_t curve);

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Handle<GameObject>> targets_;
};

/// Calls the event's method on `target`; a missing component or method is logged once per
/// "Type.method" in `warned`. False when the call did not happen.
bool InvokeClipEvent(GameObject& target, const ClipEvent& event, std::set<std::string>& warned);

} // namespace pb
