#include "game/gamelayout.h"

#include <algorithm>

namespace {

constexpr int kMaxPlayableCells = 255;

// The status panel beside the grid as the window was designed: each control's place from the
// panel's left edge, which stands a few pixels right of the grid. The tops never change.
constexpr int kPanelGap = 4;
constexpr QPoint kStatusAt(0, 8);
constexpr QPoint kHintsAt(0, 64);
constexpr QPoint kQuestionAt(0, 120);
constexpr QSize kQuestionDesigned(226, 48);  // its two lines in their 19-pixel font
constexpr QRect kAnswerBox(0, 168, 233, 32);
constexpr QRect kCheckButton(36, 200, 161, 25);

// The client area holds the grid, never narrower than kMinGridWidth, with the panel's width beside
// it; so the panel always has the room beside the grid that the design gives it.
constexpr int kMinGridWidth = 250;
constexpr int kPanelWidth = 300;
static_assert(kPanelGap + std::max({kQuestionAt.x() + kQuestionDesigned.width(),
                                    kAnswerBox.right() + 1, kCheckButton.right() + 1}) <=
                  kPanelWidth,
              "the answer panel is wider than the room beside the grid");

// The client area is as tall as the grid, but a short grid from a hand-edited settings file must
// not put the answer panel below the window: never lower than the panel's bottom, with the margin
// the status line has above it.
constexpr int kAnswerPanelBottom = std::max({kQuestionAt.y() + kQuestionDesigned.height(),
                                             kAnswerBox.bottom() + 1, kCheckButton.bottom() + 1});
constexpr int kMinClientHeight = kAnswerPanelBottom + kStatusAt.y();

}  // namespace

GridCells PlayableGrid(const GameSettings& settings) {
    return {std::clamp(settings.dlinax, 1, kMaxPlayableCells),
            std::clamp(settings.dlinay, 1, kMaxPlayableCells)};
}

GameLayout ComputeLayout(GridCells cells) {
    const QRect grid(0, 0, kCellSize * cells.columns, kCellSize * cells.rows);
    const QPoint panel(grid.right() + 1 + kPanelGap, 0);
    return {grid,
            panel + kStatusAt,
            panel + kHintsAt,
            panel + kQuestionAt,
            kAnswerBox.translated(panel),
            kCheckButton.translated(panel),
            QSize(std::max(kMinGridWidth, grid.width()) + kPanelWidth,
                  std::max(kMinClientHeight, grid.height()))};
}
