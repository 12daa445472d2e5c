#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace pb {

glm::ivec2 GridLayoutGroup::GridSize(int count, glm::vec2 size) const {
    if (count <= 0) return {0, 0};
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = (count + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (count + rows - 1) / rows;
    } else {
        const glm::vec2 room = size - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
        const glm::vec2 step = cellSize + spacing;
        // The last cell needs no spacing after it; a hair of slack absorbs rounding.
        auto fit = [](float r, float s, float sp) {
            return s > 0 ? std::max(1, int(std::floor((r + sp + 0.001f) / s))) : 1;
        };
        if (startAxis == Axis::Horizontal) {
            cols = fit(room.x, step.x, spacing.x);
            rows = (count + cols - 1) / cols;
        } else {
            rows = fit(room.y, step.y, spacing.y);
            cols = (count + rows - 1) / rows;
        }
    }
    return {cols, rows};
}

float GridLayoutGroup::PreferredHeight(int count, float width) const {
    const int rows = GridSize(count, {width, 1e9f}).y;
    return padding.top + padding.bottom + float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y;
}

std::vector<RectF> GridLayoutGroup::CellRects(const RectF& rect, int count) const {
    std::vector<RectF> out;
    if (count <= 0) return out;
    const glm::ivec2 grid = GridSize(count, rect.size());
    // Only the cells actually used count for alignment (two items in a row of four centre).
    int usedX, usedY;
    if (startAxis == Axis::Horizontal) {
        usedX = std::clamp(grid.x, 1, count);
        usedY = std::clamp((count + grid.x - 1) / grid.x, 1, count);
    } else {
        usedY = std::clamp(grid.y, 1, count);
        usedX = std::clamp((count + grid.y - 1) / grid.y, 1, count);
    }
    const glm::vec2 block(float(usedX) * cellSize.x + float(usedX - 1) * spacing.x,
                          float(usedY) * cellSize.y + float(usedY - 1) * spacing.y);
    const glm::vec2 room(rect.width - padding.left - padding.right, rect.height - padding.top - padding.bottom);
    const float startX = padding.left + (room.x - block.x) * AnchorX(childAlignment);
    const float startTop = padding.top + (room.y - block.y) * (1.0f - AnchorY(childAlignment));
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        int cx, cy;
        if (startAxis == Axis::Horizontal) {
            cx = i % grid.x;
            cy = i / grid.x;
        } else {
            cx = i / grid.y;
            cy = i % grid.y;
        }
        if (fromRight) cx = usedX - 1 - cx;
        if (fromBottom) cy = usedY - 1 - cy;
        const float left = startX + float(cx) * (cellSize.x + spacing.x);
        const float top = startTop + float(cy) * (cellSize.y + spacing.y);
        out.push_back({rect.x + left, rect.y + rect.height - top - cellSize.y, cellSize.x, cellSize.y});
    }
    return out;
}

void GridLayoutGroup::Arrange(const RectF& rect, const std::vector<UiRect*>& children) const {
    const std::vector<RectF> cells = CellRects(rect, int(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        UiRect& c = *children[i];
        c.anchorMin = c.anchorMax = glm::vec2(0.0f, 1.0f);
        c.sizeDelta = cellSize;
        // Pivot position relative to the group's upper-left corner.
        const glm::vec2 corner(rect.x, rect.y + rect.height);
        c.anchoredPosition = cells[i].min() + cellSize * c.pivot - corner;
    }
}

} // namespace pb
