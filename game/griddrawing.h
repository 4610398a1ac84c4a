#pragma once

#include <QImage>
#include <QString>

#include "game/verdicts.h"

// The pictures of the game grid. They paint straight into the grid's image, so each lasts until the
// grid is next repainted; whatever falls outside the image is cut off. Texts sit on an opaque box
// of the current brush colour, their top-left corner at the given point.

// A white image for a grid of the given size, at 96 dots per inch so that point sizes come out
// as many pixels as the game was drawn with.
QImage MakeGridImage(QSize size);

// Wipes everything drawn.
void RepaintGrid(QImage& grid);

// The cube of cell (column, row); an empty text writes nothing on it.
void DrawCube(QImage& grid, int column, int row, const QString& text);

void DrawWelcome(QImage& grid, const QString& title);
void DrawVerdict(QImage& grid, const Verdict& verdict, const Outcome& outcome);
