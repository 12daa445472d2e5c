#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace pb {
class GameObject;
}

namespace game {

struct HintMove;

/// The arrow a hint lays along a pull or a slide: a shaft and a head, each with a dark copy a
/// little larger behind it, so the arrow reads on a light board and over a yellow pin alike.
class HintArrow : public pb::Component {
public:
    pb::Handle<pb::GameObject> shaft;
    pb::Handle<pb::GameObject> head;
    pb::Handle<pb::GameObject> shaftOutline;
    pb::Handle<pb::GameObject> headOutline;

    /// From the move's press to the end of its drag; hidden for a tap (or no move at all).
    void Place(const HintMove* move);
};

} // namespace game
