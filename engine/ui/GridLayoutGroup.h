#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace pb {

class UiRect;

/// Space kept free inside a layout group's rect, canvas units.
struct UiPadding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

/// Places the active children (their UiRects, unless ignoreLayout) on a grid of equal cells.
/// Children are anchored to the group's upper-left corner and sized to the cell; their own
/// pivots are kept.
class GridLayoutGroup : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    UiPadding padding;
    /// Where the first child goes.
    Corner startCorner = Corner::UpperLeft;
    /// The direction children fill first.
    Axis startAxis = Axis::Horizontal;
    /// Where the block of used cells sits inside the padded rect.
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    /// Grows or shrinks the group's own height to its rows (scroll contents).
    bool fitContentHeight = false;

    /// Columns and rows used by `count` children in a rect of `size`.
    glm::ivec2 GridSize(int count, glm::vec2 size) const;
    /// Height the rows of `count` children need, with padding.
    float PreferredHeight(int count, float width) const;
    /// Rects (in the space of `rect`) of `count` cells, in child order.
    std::vector<RectF> CellRects(const RectF& rect, int count) const;
    /// Drives the children's placement fields for a group rect.
    void Arrange(const RectF& rect, const std::vector<UiRect*>& children) const;

private:
    template <typename F>
    void ForEachCell(const RectF& rect, int count, F&& f) const;
};

} // namespace pb
