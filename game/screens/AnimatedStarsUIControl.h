#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace pb {
class Animator;
class GameObject;
} // namespace pb

namespace game {

/// The win screen's star row. The count goes to the animator's integer "State" when there is
/// one; the row also pops its stars in one after another itself.
class AnimatedStarsUIControl : public pb::Component {
public:
    pb::Handle<pb::Animator> animator;
    /// The won-star pictures, left to right; shown as they pop in.
    std::vector<pb::Handle<pb::GameObject>> stars;
    /// Seconds between two stars.
    float interval = 0.3f;
    /// Seconds one star takes to pop in.
    float popTime = 0.35f;

    void SetStars(int count);
    /// The count last set.
    int State() const { return state_; }
    /// The stars set last are still popping in.
    bool Revealing() const { return revealing_; }

private:
    pb::Routine Reveal(int count);

    int state_ = 0;
    bool revealing_ = false;
};

} // namespace game
