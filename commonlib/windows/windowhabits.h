#pragma once

#include <QFont>
#include <Qt>

class QKeyEvent;
class QWidget;

// What every window of the program does the same way.

// A dialog of fixed size with a title bar, a system menu and a close box, and nothing else.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

// What is put in the middle of the screen's free area: the whole window with its frame, as far as
// the window system has told the frame (X11 tells it only once the window has been shown), or the
// client area alone, the frame hanging off to the right and below.
enum class Centred { WithFrame, ClientArea };

void CentreOnScreen(QWidget* window, Centred what = Centred::WithFrame);

// The windows have no cancel key: the key that would reject a dialog is taken and does nothing.
// True when the event was that key.
bool IgnoreEscape(QKeyEvent* event);

// The windows' default face at a size in pixels, so that sizes do not follow the screen's
// resolution.
QFont PixelFont(int pixelSize, bool bold = false);
