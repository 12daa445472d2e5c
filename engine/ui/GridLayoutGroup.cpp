/*
 * Divides a rect into equal cells and gives one to each child. GridSize settles columns and rows,
 * ForEachCell turns every child index into a cell rect, and CellRects and Arrange either collect
 * those rects or write them into the children. Nothing is cached, so a changed field counts from
 * the next call.
 */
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
        // Rounds up so a partly filled last row still counts: 7 children in 3 columns give 9 / 3 =
        // 3 rows.
        rows = (count + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (count + rows - 1) / rows;
    } else {
        const glm::vec2 room = size - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
        const glm::vec2 step = cellSize + spacing;
        // The last cell needs no spacing after it; a hair of slack absorbs rounding.
        auto fit = [](float r, float s, float sp) {
            // Adding one spacing to the room pays for the gap the last cell lacks: width 430,
            // cells of 100 and spacing 10 give 440 / 110 = 4. At least one cell is kept even when
            // none fits, which also avoids dividing by zero later.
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
    // Gaps lie only between rows: 3 rows of 100 with spacing 10 need 320 plus padding.
    return padding.top + padding.bottom + float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y;
}

namespace {

/// The cells of `count` children: worked out once, then read one by one.
struct Cells {
    // The full grid is the stride that turns an index into column and row; usedX and usedY may be
    // smaller.
    glm::ivec2 grid;
    int usedX, usedY;
    float startX, startTop;
    bool fromRight, fromBottom;
};

} // namespace

template <typename F>
void GridLayoutGroup::ForEachCell(const RectF& rect, int count, F&& f) const {
    if (count <= 0) return;
    Cells c;
    c.grid = GridSize(count, rect.size());
    // Only the cells actually used count for alignment (two items in a row of four centre).
    if (startAxis == Axis::Horizontal) {
        c.usedX = std::clamp(c.grid.x, 1, count);
        c.usedY = std::clamp((count + c.grid.x - 1) / c.grid.x, 1, count);
    } else {
        c.usedY = std::clamp(c.grid.y, 1, count);
        c.usedX = std::clamp((count + c.grid.y - 1) / c.grid.y, 1, count);
    }
    const glm::vec2 block(float(c.usedX) * cellSize.x + float(c.usedX - 1) * spacing.x,
                          float(c.usedY) * cellSize.y + float(c.usedY - 1) * spacing.y);
    const glm::vec2 room(rect.width - padding.left - padding.right, rect.height - padding.top - padding.bottom);
    // The leftover room is split by the anchor fraction. It goes negative when the block is larger
    // than the room, and the block then overhangs the padding.
    c.startX = padding.left + (room.x - block.x) * AnchorX(childAlignment);
    c.startTop = padding.top + (room.y - block.y) * (1.0f - AnchorY(childAlignment));
    c.fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    c.fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < count; ++i) {
        int cx, cy;
        if (startAxis == Axis::Horizontal) {
            cx = i % c.grid.x;
            cy = i / c.grid.x;
        } else {
            cx = i / c.grid.y;
            cy = i % c.grid.y;
        }
        // Mirrors within the used columns, not the full grid: two children in a four-column grid
        // swap columns 0 and 1 and stay inside the aligned block.
        if (c.fromRight) cx = c.usedX - 1 - cx;
        if (c.fromBottom) cy = c.usedY - 1 - cy;
        const float left = c.startX + float(cx) * (cellSize.x + spacing.x);
        const float top = c.startTop + float(cy) * (cellSize.y + spacing.y);
        // Offsets so far run down from the top; rects have y growing upwards from their lower
        // edge, hence the subtraction.
        f(i, RectF{rect.x + left, rect.y + rect.height - top - cellSize.y, cellSize.x, cellSize.y});
    }
}

std::vector<RectF> GridLayoutGroup::CellRects(const RectF& rect, int count) const {
    std::vector<RectF> out;
    out.reserve(size_t(std::max(count, 0)));
    ForEachCell(rect, count, [&](int, const RectF& cell) { out.push_back(cell); });
    return out;
}

void GridLayoutGroup::Arrange(const RectF& rect, const std::vector<UiRect*>& children) const {
    // Pivot positions relative to the group's upper-left corner.
    const glm::vec2 corner(rect.x, rect.y + rect.height);
    ForEachCell(rect, int(children.size()), [&](int i, const RectF& cell) {
        UiRect& c = *children[size_t(i)];
        c.anchorMin = c.anchorMax = glm::vec2(0.0f, 1.0f);
        c.sizeDelta = cellSize;
        // A first cell of 100x100 at the corner with a centred pivot gives (50, -50). The pivot is
        // read but not changed, and the child pointers must not be null.
        c.anchoredPosition = cell.min() + cellSize * c.pivot - corner;
    });
}

} // namespace pb
