#pragma once

class QIcon;
class QWidget;

// The program's icon, drawn at 48 and at 256 pixels.
QIcon ApplicationIcon();

// Gives a window that has not been shown yet the icon as the window system's own data, before the
// application has one, where that is cheaper than Qt's way: on X11 at a scale of 1, the small
// picture goes to the window's _NET_WM_ICON as Qt writes it there from the application icon, the
// large one following when the application gets its icon. Qt's way keeps both pictures and makes
// two more copies of the larger one on the way, about 0.75 MiB before the splash is painted.
// Gives whether it did; if not, the application icon must be set before the window is shown.
bool WriteIconBeforeShow(QWidget* window);

// The application icon, for every window from now on (the one given the icon's data too), unless
// it is already set.
void SetApplicationIcon();
