#include "windows/x11.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef SOCH_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#endif

namespace x11 {

#ifdef SOCH_HAVE_XCB

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Qt's connection; other platforms, the offscreen one among them, may offer the interface
// without one.
xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// One round trip per name for the whole run: every window shown asks for the same few.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false) {
    static std::map<std::string, xcb_atom_t, std::less<>> known;
    if (const auto found = known.find(name); found != known.end()) {
        return found->second;
    }
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, onlyIfExists, std::strlen(name), name),
                              nullptr),
        &std::free);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // An atom that does not exist yet may come into being later, as a compositor's does.
    if (atom != XCB_ATOM_NONE) {
        known.emplace(name, atom);
    }
    return atom;
}

}  // namespace

bool Connected() {
    return Connection() != nullptr;
}

void Flush() {
    if (xcb_connection_t* connection = Connection()) {
        xcb_flush(connection);
    }
}

// A compositing manager announces itself by owning the selection _NET_WM_CM_S<screen number>
// (EWMH), for as long as it runs.
bool CompositorRuns(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return false;
    }
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(
            connection, xcb_get_geometry(connection, xcb_window_t(window->winId())), nullptr),
        &std::free);
    if (!geometry) {
        return false;
    }
    int screen = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
         roots.rem > 0 && roots.data->root != geometry->root; xcb_screen_next(&roots)) {
        ++screen;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_atom_t atom = Atom(connection, name.c_str(), /*onlyIfExists=*/true);
    if (atom == XCB_ATOM_NONE) {
        return false;
    }
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

bool ReplaceProperty(QWidget* window, const char* property, const char* type,
                     std::span<const std::uint32_t> items) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return false;
    }
    const xcb_atom_t propertyAtom = Atom(connection, property);
    const xcb_atom_t typeAtom = Atom(connection, type);
    if (propertyAtom == XCB_ATOM_NONE || typeAtom == XCB_ATOM_NONE) {
        return false;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        propertyAtom, typeAtom, 32, std::uint32_t(items.size()), items.data());
    return true;
}

#else

bool Connected() {
    return false;
}

void Flush() {}

bool CompositorRuns(QWidget*) {
    return false;
}

bool ReplaceProperty(QWidget*, const char*, const char*, std::span<const std::uint32_t>) {
    return false;
}

#endif

}  // namespace x11
