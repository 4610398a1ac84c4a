#pragma once

#include <QFont>
#include <QMargins>
#include <Qt>
#include <functional>

class QKeyEvent;
class QWidget;

// What every window of the program does the same way.

// A dialog of fixed size with a title bar, a system menu and a close box, and nothing else. On
// Windows its border is the thin one of a dialog, which offers no resizing at its edges.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Puts the whole window, its frame included, in the middle of the screen's free area, and keeps it
// there: when its size changes (a window of fixed size, whose size only the program changes) it
// keeps its centre (or the one the player moved it to) and stays inside the free area; a window
// larger than that shows its top-left corner, caption and menu. The window is placed before the
// window system shows it, with the frame it is about to get, so that it never moves once shown;
// first fitToFrame, if given, lets the window take a size that depends on its frame.
void CentreOnScreen(QWidget* window, std::function<void(const QMargins&)> fitToFrame = {});

// The windows have no cancel key: the key that would reject a dialog is taken and does nothing.
// True when the event was that key.
bool IgnoreEscape(QKeyEvent* event);

// The windows' default face at a size in pixels, so that sizes do not follow the screen's
// resolution.
QFont PixelFont(int pixelSize, bool bold = false);
