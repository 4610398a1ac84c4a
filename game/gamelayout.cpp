#include "game/gamelayout.h"

#include <algorithm>

namespace {

constexpr int kMaxPlayableCells = 255;

}  // namespace

GridCells PlayableGrid(const GameSettings& settings) {
    return {std::clamp(settings.dlinax, 1, kMaxPlayableCells),
            std::clamp(settings.dlinay, 1, kMaxPlayableCells)};
}

GameLayout ComputeLayout(GridCells cells) {
    const int width = kCellSize * cells.columns;
    const int height = kCellSize * cells.rows;
    const int left = width + 4;
    return {QSize(width, height), left, left + 36,
            QSize(std::max(250, width) + 300, std::max(120, height))};
}
