#pragma once
#include "engine/ui/GridLayoutGroup.h"

namespace game {

// Grids that size their cells from their own rect every frame, so a row of cells fills any
// screen width. The top padding is read as a percentage of the width; the constraint count
// (at least 2) is the number of cells across.

/// Wide cells, twice as wide as a column and 1/1.85 of it high.
class Layout : public pb::GridLayoutGroup {
  public:
    void Update() override;
};

/// Square-ish cells that share the height too.
class ScalableGridLayoutGroup : public pb::GridLayoutGroup {
  public:
    void Update() override;
};

} // namespace game
