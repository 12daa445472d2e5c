#pragma once
#include "engine/render/Image.h"

#include <vector>

namespace game {

/// Lays pictures out in a grid of equal cells, in reading order, each shrunk to the cell and
/// numbered from 1 in its top-left corner: a designer's view of every level at a glance.
class ContactSheet {
  public:
    ContactSheet(int cellWidth, int cellHeight, int columns) : cellW_(cellWidth), cellH_(cellHeight), columns_(columns) {}

    /// Shrinks `frame` (any size, RGBA) into the next cell.
    void Add(const pb::Image& frame);
    int count() const { return int(cells_.size()); }
    /// The grid: `columns` wide, as many rows as needed; empty with no cell.
    pb::Image Compose() const;
    /// Where cell `index` (0-based) stands in the composed picture.
    glm::ivec2 CellOrigin(int index) const;

  private:
    int cellW_, cellH_, columns_;
    std::vector<pb::Image> cells_;
};

} // namespace game
