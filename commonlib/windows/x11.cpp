#include "windows/x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef SOCH_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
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

ReplyPtr<xcb_get_geometry_reply_t> Geometry(xcb_connection_t* connection, xcb_window_t window) {
    return {xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
            &std::free};
}

// The 32-bit items of a property of the type; none when it is unset or of another type.
std::vector<std::uint32_t> Items32(xcb_connection_t* connection, xcb_window_t window,
                                   const char* property, xcb_atom_t type) {
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, false, window, Atom(connection, property), type, 0, 4096),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<QMargins> Extents(xcb_connection_t* connection, xcb_window_t window) {
    const std::vector<std::uint32_t> sides =
        Items32(connection, window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (sides.size() != 4) {
        return std::nullopt;
    }
    // Left, right, top, bottom.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

// A window manager is the client that redirects the root's requests to itself: that is how it
// takes the windows over.
bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root) {
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root),
                                        nullptr),
        &std::free);
    return attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

// A connection of the program's own beside Qt's, on which it can wait for an event: Qt's thread
// reads every event that comes on Qt's connection.
xcb_connection_t* OwnConnection() {
    static xcb_connection_t* const own = []() -> xcb_connection_t* {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return connection;
    }();
    return own;
}

// The next event on the connection, waited for until the deadline; none when none came.
ReplyPtr<xcb_generic_event_t> NextEvent(xcb_connection_t* connection,
                                        const QDeadlineTimer& deadline) {
    while (xcb_connection_has_error(connection) == 0) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            return {event, &std::free};
        }
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0 || (poll(&readable, 1, int(remaining)) < 0 && errno != EINTR)) {
            break;
        }
    }
    return {nullptr, &std::free};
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
    const auto geometry = Geometry(connection, xcb_window_t(window->winId()));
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

std::optional<QMargins> FrameExtents(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    return Extents(connection, xcb_window_t(window->winId()));
}

std::optional<QMargins> FrameBeforeMapping(QWidget* window, int limitMs) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    const auto id = xcb_window_t(window->winId());
    // Whatever Qt has asked for the window so far, its decorations and its type among it, has
    // reached the server before the window manager is asked.
    const auto geometry = Geometry(connection, id);
    if (!geometry) {
        return std::nullopt;
    }
    const xcb_window_t root = geometry->root;
    if (!WindowManagerRuns(connection, root)) {
        return QMargins();
    }
    const std::vector<std::uint32_t> supported =
        Items32(connection, root, "_NET_SUPPORTED", XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(),
                  Atom(connection, "_NET_REQUEST_FRAME_EXTENTS")) == supported.end()) {
        return std::nullopt;
    }
    // A window manager that once did not answer keeps the others from waiting.
    static std::uint32_t silentManager = XCB_NONE;
    const std::vector<std::uint32_t> manager =
        Items32(connection, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (manager.empty() || manager.front() == silentManager) {
        return std::nullopt;
    }
    // Its own connection sees the same window only on the same server (a -display given to Qt
    // names another).
    xcb_connection_t* own = OwnConnection();
    const auto seen = own != nullptr ? Geometry(own, id)
                                     : ReplyPtr<xcb_get_geometry_reply_t>(nullptr, &std::free);
    if (!seen || seen->root != root || seen->width != geometry->width ||
        seen->height != geometry->height) {
        return std::nullopt;
    }
    // Told of the window's property changes from before the request on; what earlier askings
    // left is dropped.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(own)) {
        std::free(stale);
    }
    const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(own, id, XCB_CW_EVENT_MASK, &watch);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = Atom(own, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(own, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(own);

    const xcb_atom_t extents = Atom(own, "_NET_FRAME_EXTENTS");
    const QDeadlineTimer deadline(limitMs);
    std::optional<QMargins> frame;
    while (!frame) {
        const auto event = NextEvent(own, deadline);
        if (!event) {
            silentManager = manager.front();
            break;
        }
        const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && changed->window == id &&
            changed->atom == extents && changed->state == XCB_PROPERTY_NEW_VALUE) {
            frame = Extents(own, id);
        }
    }
    const std::uint32_t unwatched = 0;
    xcb_change_window_attributes(own, id, XCB_CW_EVENT_MASK, &unwatched);
    xcb_flush(own);
    return frame;
}

namespace {

// WM_NORMAL_HINTS (ICCCM): eighteen 32-bit items, the flags first and the gravity last.
constexpr std::size_t kSizeHintsItems = 18;
constexpr std::uint32_t kWindowGravityFlag = 1u << 9;
constexpr std::size_t kWindowGravityItem = 17;

bool serverHeld = false;

}  // namespace

bool StartCentredMapping() {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || serverHeld) {
        return false;
    }
    xcb_grab_server(connection);
    serverHeld = true;
    return true;
}

void FinishCentredMapping(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !serverHeld) {
        return;
    }
    const auto id = xcb_window_t(window->winId());
    std::vector<std::uint32_t> hints =
        Items32(connection, id, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    if (hints.size() >= kSizeHintsItems) {
        hints[0] |= kWindowGravityFlag;
        hints[kWindowGravityItem] = XCB_GRAVITY_CENTER;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, std::uint32_t(hints.size()), hints.data());
    }
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    serverHeld = false;
}

bool SetWindowClass(QWindow* window, const QByteArray& instance, const QByteArray& windowClass) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return false;
    }
    const QByteArray value = instance + '\0' + windowClass + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, std::uint32_t(value.size()),
                        value.constData());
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

std::optional<QMargins> FrameExtents(QWidget*) {
    return std::nullopt;
}

std::optional<QMargins> FrameBeforeMapping(QWidget*, int) {
    return std::nullopt;
}

bool StartCentredMapping() {
    return false;
}

void FinishCentredMapping(QWidget*) {}

bool SetWindowClass(QWindow*, const QByteArray&, const QByteArray&) {
    return false;
}

#endif

}  // namespace x11
