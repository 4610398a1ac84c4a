#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Which of Qt's platforms the game asks for, from what the player forced (QT_QPA_PLATFORM, or
// nothing) and the displays at hand. Wherever an X display is at hand, X11 is taken (through
// Xwayland on a Wayland desktop): windows there are placed where the program puts them and fade,
// which Wayland leaves to the compositor. Where Wayland alone is there, the game runs on it. A
// forced Wayland with no X fallback gets X11 as its fallback, so that a missing Wayland plugin
// does not stop the game from starting. An empty result leaves Qt's own choice.
QByteArray ChoosePlatform(const QByteArray& forced, bool xDisplay, bool waylandDisplay);

// Sets the choice where Qt has several window systems (Linux), and the menu entry's id as the
// windows' app id, for the application object that is about to be made.
void ChooseWindowSystem(const QString& desktopEntryId);

// For a task that draws without showing anything (a report): Qt's offscreen platform, which needs
// no display, whatever was forced. On Windows it reads the fonts of one folder: the system's own,
// unless QT_QPA_FONTDIR names another.
void ChooseNoWindowSystem();

// Gives every window that the program makes from now on the X11 window class (WM_CLASS) that its
// menu entry names (StartupWMClass), by which desktops group the windows under the entry. Qt would
// write the application's name, the Russian title, there: UTF-8 bytes in a Latin-1 property, which
// every reader garbles. The class is Latin-1; the instance's name is the program file's, as Qt
// takes it, where that is Latin-1 too.
void NameWindowClass(const QByteArray& windowClass);

// Sends the requests made so far (a window's opacity, for one) to the window system at once. On
// X11 a request waits in the connection's buffer until something else flushes it: the splash's
// fade, a request every 5 ms and nothing else to draw, would reach the screen in a few jumps and
// vanish before it had faded.
void FlushWindowSystem();

// Whether the window system shows the window's opacity (QWidget::setWindowOpacity) by blending the
// window over what is behind it. On X11 only a compositing manager does that, and only while one
// runs on the window's screen; Qt's Wayland and offscreen platforms take no window opacity at all.
bool WindowSystemBlends(QWidget* window);
