#pragma once

#include <QPoint>
#include <QSize>

#include "settings/gamesettings.h"

inline constexpr int kCellSize = 48;

// The grid the window plays with. The settings dialog keeps both sizes within 5 to 10, but a
// hand-edited settings file can hold anything: the window then plays with each size raised to 1
// or lowered to 255, the range the play cycle counts in, while the settings keep the file's values.
struct GridCells {
    int columns;
    int rows;
};
GridCells PlayableGrid(const GameSettings& settings);

// Where the game window's controls go for a grid; the tops of the controls never change.
struct GameLayout {
    QSize grid;        // Label1, at (0, 0)
    int controlsLeft;  // Label2, Label3, Label4 and Edit1
    int buttonLeft;    // Button1
    QSize clientArea;
};
GameLayout ComputeLayout(GridCells cells);
