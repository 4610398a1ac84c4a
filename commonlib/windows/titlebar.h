#pragma once

#include <Qt>
#include <array>
#include <cstdint>

class QWidget;

// The window's title bar is asked of the window system explicitly, from the window's flags, each
// time the window is shown: a frameless window gets none; the others a caption, the window menu
// unless told otherwise, and only the boxes their flags name, and no resizing (Qt's own hints offer
// resizing to every framed window). Some window managers keep boxes of their own whatever a window
// asks for: openbox gives every window but menus and tool bars a minimise box, and in its usual
// button order draws the maximise box too, disabled, wherever a minimise box stands between it and
// the caption.
//
// A dialog without a parent widget that is shown while another window of the program is modal or
// active belongs to that window (its transient parent): the window manager keeps it over that
// window and minimises the two together, so no modal window is left alone on the task bar.
//
// Qt puts the window menu into the flags of every window with a close box, and window managers
// that heed the hints (xfwm4) then draw the application's icon as the menu's button: a window whose
// title bar is to hold its close box alone asks for WindowMenu::None. (KWin's Breeze and openbox
// draw that icon whatever a window asks for.)
enum class WindowMenu { Offered, None };
void AskForTitleBar(QWidget* window, WindowMenu menu = WindowMenu::Offered);

// The Motif window manager hints (_MOTIF_WM_HINTS) that such a window asks for, which X11 window
// managers read for its decorations and the functions they offer: flags, functions, decorations,
// input mode, status.
std::array<std::uint32_t, 5> MotifHints(Qt::WindowFlags flags, WindowMenu menu);
