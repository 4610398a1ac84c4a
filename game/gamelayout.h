#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "settings/gamesettings.h"

// The side of a grid cell in pixels. The window's layout and the cube's look follow from it.
inline constexpr int kCellSize = 48;

// The grid the window plays with. The settings dialog keeps both sizes within 5 to 10, but a
// hand-edited settings file can hold anything: the window then plays with each size raised to 1
// or lowered to 255, the range the play cycle counts in, while the settings keep the file's values.
struct GridCells {
    int columns;
    int rows;
};
GridCells PlayableGrid(const GameSettings& settings);

// Cell (column, row) of the grid, in the grid's pixels.
constexpr QRect CellArea(int column, int row) {
    return QRect(QPoint(column, row) * kCellSize, QSize(kCellSize, kCellSize));
}

// Where every control of the game window stands in its client area, for a grid. The labels take
// the size of their texts, so they are placed by their top-left corner alone.
struct GameLayout {
    QRect grid;         // Label1
    QPoint status;      // Label2
    QPoint hints;       // Label3
    QPoint question;    // Label4
    QRect answerBox;    // Edit1
    QRect checkButton;  // Button1
    QSize clientArea;
};
GameLayout ComputeLayout(GridCells cells);
