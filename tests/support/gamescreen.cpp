#include "tests/support/gamescreen.h"

#include "tests/support/gridcolours.h"

namespace GameScreen {

namespace {

// Where the first verdict line's background is, whatever the name makes its length.
const QRect kVerdictBand(5, 2, 90, 18);

bool Is(const QImage& image, QPoint point, QColor colour) {
    return image.rect().contains(point) && image.pixelColor(point) == colour;
}

}  // namespace

QList<QPoint> CubeCells(const QImage& grid, int columns, int rows) {
    QList<QPoint> cubes;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const QPoint corner(column * kCell, row * kCell);
            if (Is(grid, corner + QPoint(kCell - 8, kCell - 8), kFuchsia) &&
                Is(grid, corner + QPoint(8, kCell - 8), kFuchsia) &&
                Is(grid, corner + QPoint(1, kCell / 2), kBlue) &&
                Is(grid, corner + QPoint(kCell / 2, kCell - 2), kBlue)) {
                cubes.append(QPoint(column, row));
            }
        }
    }
    return cubes;
}

bool CubesNumbered(const QImage& grid, const QList<QPoint>& cubes) {
    for (const QPoint& cube : cubes) {
        if (ShareOf(grid, QRect(cube * kCell, QSize(kCell, kCell)), kYellow) > 0) {
            return true;
        }
    }
    return false;
}

int CountOf(const QImage& grid, const QRect& area, QColor colour) {
    const QRect inside = area.intersected(grid.rect());
    int matching = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            matching += grid.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return matching;
}

int CountOf(const QImage& grid, QColor colour) {
    return CountOf(grid, grid.rect(), colour);
}

double ShareOf(const QImage& grid, const QRect& area, QColor colour) {
    const QRect inside = area.intersected(grid.rect());
    if (inside.isEmpty()) {
        return 0;
    }
    return double(CountOf(grid, inside, colour)) / double(inside.width() * inside.height());
}

bool ShowsWin(const QImage& grid) {
    return ShareOf(grid, kVerdictBand, kLime) > 0.5;
}

bool ShowsLoss(const QImage& grid) {
    return ShareOf(grid, kVerdictBand, kRed) > 0.5;
}

bool ShowsWelcome(const QImage& grid, int columns, int rows) {
    return CubeCells(grid, columns, rows).isEmpty() && ShareOf(grid, kVerdictBand, kWhite) > 0.5 &&
           ShareOf(grid, grid.rect(), kLime) > 0.01;
}

bool IsBlank(const QImage& grid) {
    return ShareOf(grid, grid.rect(), kWhite) == 1.0;
}

bool RightEdgeClear(const QImage& picture) {
    constexpr int kEdgeColumns = 3;
    if (picture.width() < kEdgeColumns || picture.height() == 0) {
        return false;
    }
    const QRect edge(picture.width() - kEdgeColumns, 0, kEdgeColumns, picture.height());
    return ShareOf(picture, edge, picture.pixelColor(edge.topLeft())) == 1.0;
}

}  // namespace GameScreen
