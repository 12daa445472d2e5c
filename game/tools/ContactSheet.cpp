/*
 * Shrinks pictures to numbered cells as they are added, then copies the cells into one sheet. Add
 * does the costly filtering once and keeps only the small picture, so the full frame can go
 * afterwards. Compose and CellOrigin share the same gap and cell size, which keeps positions found
 * by a caller in step with the picture.
 */
#include "game/tools/ContactSheet.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

constexpr int kGap = 6;
const glm::vec4 kBackground(0.13f, 0.11f, 0.18f, 1.0f);
const glm::vec4 kLabelBack(0.0f, 0.0f, 0.0f, 0.65f);
const glm::vec4 kLabelInk(1.0f);

// Digits 0-9 as 3×5 bitmaps, one row a 3-bit number (top row first).
constexpr int kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
                                {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Clips to the picture before blending, so a label too wide for a small cell is cut at the edge.
void Rect(pb::Image& img, int x0, int y0, int w, int h, const glm::vec4& c) {
    for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) img.BlendPixel(x, y, c);
}

void Number(pb::Image& img, int x0, int y0, int n, int dot) {
    const std::string text = std::to_string(n);
    // Each digit takes 3 dots and a gap, plus one dot of left margin: "12" with dot 2 is 2*4*2+2 =
    // 18 pixels wide.
    const int w = int(text.size()) * 4 * dot + dot;
    Rect(img, x0, y0, w, 7 * dot, kLabelBack);
    for (size_t i = 0; i < text.size(); ++i) {
        const int* rows = kDigits[text[i] - '0'];
        // The mask 4 >> c tests the leftmost column first: 4, 2, then 1.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (rows[r] & (4 >> c)) Rect(img, x0 + dot + int(i) * 4 * dot + c * dot, y0 + dot + r * dot, dot, dot, kLabelInk);
    }
}

} // namespace

void ContactSheet::Add(const pb::Image& frame) {
    pb::Image cell(cellW_, cellH_);
    cell.Fill(kBackground);
    if (!frame.empty()) {
        // Box filter over the source pixels each cell pixel covers.
        for (int y = 0; y < cellH_; ++y) {
            // Shrinking 1000 rows to 300, cell row 1 averages source rows 3 to 5. When enlarging,
            // the max keeps at least one row, so the division below never meets zero.
            const int sy0 = y * frame.height / cellH_, sy1 = std::max(sy0 + 1, (y + 1) * frame.height / cellH_);
            for (int x = 0; x < cellW_; ++x) {
                const int sx0 = x * frame.width / cellW_, sx1 = std::max(sx0 + 1, (x + 1) * frame.width / cellW_);
                glm::vec4 sum(0);
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx) sum += frame.GetPixel(sx, sy);
                glm::vec4 c = sum / float((sy1 - sy0) * (sx1 - sx0));
                c.a = 1;
                cell.SetPixel(x, y, c);
            }
        }
    }
    // The cell is not stored yet, hence count() + 1.
    Number(cell, 4, 4, count() + 1, std::max(2, cellW_ / 60));
    cells_.push_back(std::move(cell));
}

glm::ivec2 ContactSheet::CellOrigin(int index) const {
    return {kGap + (index % columns_) * (cellW_ + kGap), kGap + (index / columns_) * (cellH_ + kGap)};
}

pb::Image ContactSheet::Compose() const {
    if (cells_.empty()) return {};
    const int cols = std::min(columns_, count());
    // Rounds up: 5 cells in 4 columns need (5+3)/4 = 2 rows. With fewer cells than columns, the
    // sheet is only as wide as the cells.
    const int rows = (count() + columns_ - 1) / columns_;
    pb::Image sheet(kGap + cols * (cellW_ + kGap), kGap + rows * (cellH_ + kGap));
    sheet.Fill(kBackground);
    for (int i = 0; i < count(); ++i) {
        const glm::ivec2 o = CellOrigin(i);
        const pb::Image& cell = cells_[size_t(i)];
        for (int y = 0; y < cellH_; ++y)
            std::copy_n(cell.At(0, y), size_t(cellW_) * 4, sheet.At(o.x, o.y + y));
    }
    return sheet;
}

} // namespace game
