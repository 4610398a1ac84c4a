#pragma once

#include <QByteArray>
#include <QMargins>
#include <cstdint>
#include <optional>
#include <span>

class QWidget;
class QWindow;

// What the program asks of an X server itself, beside what Qt does: the one place that holds xcb
// calls. Where the window system is not X11 (Windows, Wayland, the offscreen platform) each call
// does nothing and answers false.
namespace x11 {

// Whether the program's windows are on an X server that it can talk to.
bool Connected();

// Sends what the connection holds, Qt's requests among them, to the server at once.
void Flush();

// Whether a compositing manager blends the windows of the window's screen.
bool CompositorRuns(QWidget* window);

// Replaces the property of the window's X window with 32-bit items of the type, both named by
// their atoms' names. The window is made if it was not yet.
bool ReplaceProperty(QWidget* window, const char* property, const char* type,
                     std::span<const std::uint32_t> items);

// The frame that the window manager has put around the window, as it tells it (EWMH's
// _NET_FRAME_EXTENTS); nothing while it has not told.
std::optional<QMargins> FrameExtents(QWidget* window);

// The frame that the window will get, learnt before it is mapped, so that it can be placed, frame
// and all, before anyone sees it: none on a server without a window manager; otherwise what the
// window manager answers when asked (_NET_REQUEST_FRAME_EXTENTS) for the decorations the window
// has asked for so far, waited for up to the limit. Nothing where the window manager takes no
// such request or does not answer in time; one that did not answer is not asked again.
std::optional<QMargins> FrameBeforeMapping(QWidget* window, int limitMs);

// Where the frame is not known before mapping, the window manager centres it, whatever it turns out
// to be, on the client area asked for: ICCCM's centre gravity in the window's size hints. Qt writes
// its own gravity into them as it maps the window, so from StartCentredMapping, called just before
// Qt maps the window, to FinishCentredMapping, called just after, the server serves no other
// client (the window manager among them), which then reads the hints only with the centre gravity
// in them. Both are cheap: the server is held for a moment and the round trip to read the hints.
bool StartCentredMapping();
void FinishCentredMapping(QWidget* window);

// Names the X window's class (WM_CLASS: the instance's name, then the class), which desktops
// match with a menu entry's StartupWMClass. Both are Latin-1, as the property's type says.
bool SetWindowClass(QWindow* window, const QByteArray& instance, const QByteArray& windowClass);

}  // namespace x11
