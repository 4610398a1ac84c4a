#pragma once

#include <QColor>

// The colours the game's grid is drawn in, as the player sees them; the tests read pixels by them.
inline const QColor kBlue(0x00, 0x00, 0xFF);
inline const QColor kFuchsia(0xFF, 0x00, 0xFF);
inline const QColor kYellow(0xFF, 0xFF, 0x00);
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kLime(0x00, 0xFF, 0x00);
inline const QColor kBlack(0x00, 0x00, 0x00);
inline const QColor kWhite(0xFF, 0xFF, 0xFF);
