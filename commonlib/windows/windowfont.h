#pragma once

#include <QFont>
#include <QStringList>

// The face of every text of the windows and of the grid: Liberation Sans (Debian's
// fonts-liberation2; on Windows the copy beside the program, see LoadWindowFaces), which has the
// widths of the classic Windows faces that the texts were placed for. It is scalable and holds
// Cyrillic, so every text is drawn in one face at the sizes the layout assumes. Windows' own
// "MS Sans Serif" is a raster face of a few sizes, whose Western form lacks Cyrillic, so that
// another face would stand in for the Russian letters within a text; "Microsoft Sans Serif",
// scalable and on every Windows, is taken only when the copy beside the program is missing. The
// font system's usual stand-in on Linux, DejaVu Sans, is some 15% wider and cuts the welcome
// screen and the status lines at the edges.
inline QFont WindowFace() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Microsoft Sans Serif")});
    return font;
}

// The windows' default font: 11 pixels (8 points at 96 dots per inch), in pixels so that sizes do
// not follow the screen's resolution.
inline QFont WindowFont() {
    QFont font = WindowFace();
    font.setPixelSize(11);
    return font;
}

// Makes the face known to the font system where the system itself lacks it: on Windows, from the
// "fonts" folder beside the program. Once, before the first window; nothing elsewhere.
void LoadWindowFaces();
