#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include "game/gamelayout.h"

// What a player sees on the game's grid, read from a picture of it: square cells from the
// top-left corner of the client area.
namespace GameScreen {

constexpr int kCell = kCellSize;

// Cells (column, row) that hold a cube: a fuchsia rounded square with a blue border. Samples lie
// clear of the rounded corners and of the number drawn in the top-left part of a numbered cube.
QList<QPoint> CubeCells(const QImage& grid, int columns, int rows);

// Whether any cube shows a number (yellow text).
bool CubesNumbered(const QImage& grid, const QList<QPoint>& cubes);

// How many pixels of the area, or of the whole picture, have exactly the colour.
int CountOf(const QImage& grid, const QRect& area, QColor colour);
int CountOf(const QImage& grid, QColor colour);

// The share of the pixels of the area that have exactly the colour.
double ShareOf(const QImage& grid, const QRect& area, QColor colour);

// The verdict's first line stands at the top left on its own background: lime for a win, red for
// a loss.
bool ShowsWin(const QImage& grid);
bool ShowsLoss(const QImage& grid);

// The welcome screen's title stands on lime below the verdict's place, and no cube is shown.
bool ShowsWelcome(const QImage& grid, int columns, int rows);

bool IsBlank(const QImage& grid);

// Nothing drawn reaches the right edge of the picture: its last few columns are all of one colour,
// so no text was cut off there.
bool RightEdgeClear(const QImage& picture);

}  // namespace GameScreen
