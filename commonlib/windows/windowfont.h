#pragma once

#include <QFont>

// The windows' default font: 11-pixel "MS Sans Serif" (8 points at 96 dots per inch), in pixels so
// that sizes do not follow the screen's resolution. Where the face is missing, the font system's
// stand-in (DejaVu Sans on Debian) takes its place.
inline QFont WindowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}
