#pragma once

class QWidget;

// The window's title bar is asked of the window system explicitly, from the window's flags, each
// time the window is shown: a frameless window gets none; the others a caption, the system menu
// and only the boxes their flags name, and no resizing (Qt's own hints offer resizing to every
// framed window). Some window managers keep boxes of their own whatever a window asks for: openbox
// gives every window but menus and tool bars a minimise box, and in its usual button order draws
// the maximise box too, disabled, wherever a minimise box stands between it and the caption.
//
// A dialog without a parent widget that is shown while another window of the program is modal or
// active belongs to that window (its transient parent): the window manager keeps it over that
// window and minimises the two together, so no modal window is left alone on the task bar.
void AskForTitleBar(QWidget* window);
