#pragma once
#include "game/garden/FlowerStand.h"

namespace game {

/// The second flower stand: the first stand's machine with the second stand's answers. It keeps
/// its flowers in the same saved entries, so at most one of the two is open for a record. No
/// state of the game opens it yet; a state that does calls Init, StartScene and StopScene as for
/// the first stand, which must exist (the boost and the flowers consult it).
class FlowerStandTwo : public FlowerStand {
  public:
    FlowerStandTwo();
    /// 9, 11, 13, 15 for types 0 to 3, and incognito flowers (type 4) up to stage 14.
    static int MergeLimit(int type);
    /// The reveal of a first merge lasts longer here.
    static constexpr float kRevealSeconds = 4.45f;
};

} // namespace game
