#pragma once

#include <QFont>
#include <QStringList>

// The face of the windows and of the grid: "MS Sans Serif" where the system has it, elsewhere
// Liberation Sans (Debian's fonts-liberation2), which has the widths of the classic Windows faces
// that the texts were placed for. The font system's usual stand-in, DejaVu Sans, is some 15% wider
// and cuts the welcome screen and the status lines at the edges.
inline QFont WindowFace() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    return font;
}

// The windows' default font: 11-pixel "MS Sans Serif" (8 points at 96 dots per inch), in pixels so
// that sizes do not follow the screen's resolution.
inline QFont WindowFont() {
    QFont font = WindowFace();
    font.setPixelSize(11);
    return font;
}
