#include "app/flushwindowsystem.h"

#include <QGuiApplication>

#ifdef SOCH_HAVE_XCB
#include <xcb/xcb.h>
#endif

// On X11 a request waits in the connection's buffer until something else flushes it: the
// splash's fade, a request every 5 ms and nothing else to draw, would reach the screen in a few
// jumps and vanish before it had faded.
void FlushWindowSystem() {
#ifdef SOCH_HAVE_XCB
    // Other platforms, the offscreen one among them, may offer the interface without a connection.
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection()) {
            xcb_flush(connection);
        }
    }
#endif
}
