#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "game/verdicts.h"

// The pictures of the game grid. They paint straight into the grid's image, so each lasts until the
// grid is next repainted; whatever falls outside the image is cut off. Texts sit on an opaque box
// of their background colour, their top-left corner at the given point. Each drawing tells whether
// it changed any pixel, so that the screen is repainted only when the picture differs.

// A white image for a grid of the given size, at 96 dots per inch so that point sizes come out
// as many pixels as the game was drawn with. On a scaled screen the image has pixelRatio pixels
// for each of the windows' own, and everything is drawn at that resolution in the same places.
QImage MakeGridImage(QSize size, qreal pixelRatio = 1.0);

// Wipes everything drawn.
bool RepaintGrid(QImage& grid);

// The cube of cell (column, row); an empty text writes nothing on it.
bool DrawCube(QImage& grid, int column, int row, const QString& text);

bool DrawWelcome(QImage& grid, const QString& title);
bool DrawVerdict(QImage& grid, const Verdict& verdict, const Outcome& outcome);

// What the welcome screen and a verdict write on the grid, line by line.
QStringList WelcomeLines(const QString& title);
QStringList VerdictLines(const Verdict& verdict, const Outcome& outcome);
