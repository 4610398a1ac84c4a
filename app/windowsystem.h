#pragma once

#include <QByteArray>

// Which of Qt's platforms the game asks for, from what the player forced (QT_QPA_PLATFORM, or
// nothing) and the displays at hand. Wherever an X display is at hand, X11 is taken (through
// Xwayland on a Wayland desktop): windows there are placed where the program puts them and fade,
// which Wayland leaves to the compositor. Where Wayland alone is there, the game runs on it. A
// forced Wayland with no X fallback gets X11 as its fallback, so that a missing Wayland plugin
// does not stop the game from starting. An empty result leaves Qt's own choice.
QByteArray ChoosePlatform(const QByteArray& forced, bool xDisplay, bool waylandDisplay);

// Sets the choice where Qt has several window systems (Linux), and the menu entry's id as the
// windows' app id, for the application object that is about to be made.
void ChooseWindowSystem();
