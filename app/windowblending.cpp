#include "app/windowblending.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

#ifdef SOCH_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

#ifdef SOCH_HAVE_XCB
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// A compositing manager announces itself by owning the selection _NET_WM_CM_S<screen number>
// (EWMH), for as long as it runs.
bool CompositorRuns(xcb_connection_t* connection, xcb_window_t window) {
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    if (!geometry) {
        return false;
    }
    int screen = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
         roots.rem > 0 && roots.data->root != geometry->root; xcb_screen_next(&roots)) {
        ++screen;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const ReplyPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, /*only_if_exists=*/1, uint16_t(name.size()), name.data()),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}
#endif

}  // namespace

bool WindowSystemBlends(QWidget* window) {
    const QString platform = QGuiApplication::platformName();
#ifdef SOCH_HAVE_XCB
    if (platform == QLatin1String("xcb")) {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr && x11->connection() != nullptr &&
               CompositorRuns(x11->connection(), xcb_window_t(window->winId()));
    }
#else
    Q_UNUSED(window)
#endif
    // Windows and macOS always blend a window.
    return platform == QLatin1String("windows") || platform == QLatin1String("cocoa");
}
