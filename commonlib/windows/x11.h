#pragma once

#include <cstdint>
#include <span>

class QWidget;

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

}  // namespace x11
