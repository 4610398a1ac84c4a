#include "tests/endtoend/x11session.h"

#include <poll.h>

#include <QColorSpace>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

// Xlib's macros (None, Bool, Status...) clash with Qt's names: it comes after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#define XK_CYRILLIC
#include <X11/keysymdef.h>

namespace {

constexpr int kServerStartMs = 20000;
constexpr int kToolMs = 20000;
// The bit that marks a key symbol as a vendor's own.
constexpr unsigned long kVendorKeySyms = 0x10000000;

// A window can vanish between listing it and asking about it; that is no reason to stop.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

QByteArray WindowProperty(Display* display, Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, False);
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 1 << 16, False, type,
                                          &actualType, &format, &items, &remaining, &data);
    QByteArray value;
    if (status == Success && data != nullptr && actualType == type) {
        // 32-bit properties come as longs in client memory.
        const int itemSize = format == 32 ? int(sizeof(long)) : format / 8;
        value = QByteArray(reinterpret_cast<const char*>(data), int(items) * itemSize);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

bool HasProperty(Display* display, Window window, const char* name) {
    const Atom property = XInternAtom(display, name, False);
    int count = 0;
    Atom* properties = XListProperties(display, window, &count);
    const bool found = properties != nullptr &&
                       std::find(properties, properties + count, property) != properties + count;
    if (properties != nullptr) {
        XFree(properties);
    }
    return found;
}

// The program's own window in a top-level window: a window manager reparents it into a frame of
// its own and marks it with WM_STATE; without one, the top-level window is the program's.
Window ClientWindow(Display* display, Window topLevel) {
    QList<Window> pending{topLevel};
    while (!pending.isEmpty()) {
        const Window window = pending.takeFirst();
        if (HasProperty(display, window, "WM_STATE")) {
            return window;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr) {
            pending.append(QList<Window>(children, children + count));
            XFree(children);
        }
    }
    return topLevel;
}

std::optional<unsigned long> CardinalProperty(Display* display, Window window, const char* name) {
    const QByteArray value = WindowProperty(display, window, name, XA_CARDINAL);
    if (value.size() < int(sizeof(long))) {
        return std::nullopt;
    }
    return *reinterpret_cast<const unsigned long*>(value.constData()) & 0xFFFFFFFFul;
}

}  // namespace

QImage AsOnScreen(const QImage& picture) {
    QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    plain.setColorSpace(QColorSpace());
    return plain;
}

QList<unsigned long> IconProperty(const QStringList& pictures) {
    QList<unsigned long> data;
    for (const QString& path : pictures) {
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        data << picture.width() << picture.height();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                data << picture.pixel(x, y);
            }
        }
    }
    return data;
}

bool NextXEvent(_XDisplay* display, _XEvent& event, QDeadlineTimer deadline) {
    // What arrives on the connection need not be a whole event.
    while (XPending(display) == 0) {
        const qint64 remaining = deadline.remainingTime();
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (remaining == 0 || poll(&connection, 1, int(remaining)) <= 0) {
            return false;
        }
    }
    XNextEvent(display, &event);
    return true;
}

X11Session::~X11Session() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    for (QProcess* process : {&compositor_, &windowManager_, &server_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
}

QString X11Session::Start(QSize screen) {
    XSetErrorHandler(IgnoreXErrors);
    // -displayfd: the server takes the first free display and writes its number on our stdout.
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start();
    if (!server_.waitForStarted(kServerStartMs)) {
        return QStringLiteral("Xvfb does not start (package xvfb): %1").arg(server_.errorString());
    }
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    while (!number.endsWith('\n') && waited.elapsed() < kServerStartMs) {
        if (!server_.waitForReadyRead(500) && server_.state() == QProcess::NotRunning) {
            return QStringLiteral("Xvfb stopped before it gave its display number");
        }
        number += server_.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        return QStringLiteral("Xvfb gave no display number");
    }
    return Connect(QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
}

QString X11Session::Connect(const QString& displayName) {
    XSetErrorHandler(IgnoreXErrors);
    displayName_ = displayName;
    display_ = XOpenDisplay(displayName_.toLatin1().constData());
    if (display_ == nullptr) {
        return QStringLiteral("cannot connect to the X server at %1").arg(displayName_);
    }
    if (!MapCyrillicLetters()) {
        return QStringLiteral("the keyboard map has no room for the Cyrillic letters");
    }
    int damageErrors = 0;
    if (!XDamageQueryExtension(display_, &damageEvents_, &damageErrors)) {
        return QStringLiteral("the X server has no Damage extension");
    }
    return {};
}

// The Latin letters are on the map the server starts with; the Cyrillic ones, lower and upper
// case, go on keys that hold nothing, or only vendors' keys (XF86AudioPlay and the like) that no
// test presses. Were a letter put on a key only when it is typed, as xdotool
// does, the map would change between two keys, and a program that reads a key after the next
// change reads another letter or none: typing «Аня» gave «Я» on a busy machine.
bool X11Session::MapCyrillicLetters() {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(display_, KeyCode(first), last - first + 1, &perKey);
    if (map == nullptr) {
        return false;
    }
    QList<std::pair<KeySym, KeySym>> letters{{XK_Cyrillic_io, XK_Cyrillic_IO}};
    for (KeySym lower = XK_Cyrillic_yu; lower <= XK_Cyrillic_hardsign; ++lower) {
        letters.append({lower, lower - XK_Cyrillic_yu + XK_Cyrillic_YU});
    }
    int key = first;
    for (const auto& [lower, upper] : letters) {
        const auto spare = [&](int code) {
            const KeySym* symbols = map + (code - first) * perKey;
            return std::all_of(symbols, symbols + perKey, [](KeySym symbol) {
                return symbol == NoSymbol || (symbol & kVendorKeySyms) != 0;
            });
        };
        while (key <= last && !spare(key)) {
            ++key;
        }
        if (key > last) {
            XFree(map);
            return false;
        }
        KeySym both[] = {lower, upper};
        XChangeKeyboardMapping(display_, key++, 2, both, 1);
    }
    XFree(map);
    XSync(display_, False);
    return true;
}

QString X11Session::StartWindowManager(const QString& command) {
    // A window manager that has taken over names its check window on the root window.
    return StartOnDisplay(windowManager_, command, [this] {
        return HasProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK");
    });
}

QString X11Session::StartCompositor(const QString& command) {
    return StartOnDisplay(compositor_, command, [this] { return CompositorRuns(); });
}

QString X11Session::StartOnDisplay(QProcess& process, const QString& command,
                                   const std::function<bool()>& tookOver) {
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty()) {
        return QStringLiteral("no program to start");
    }
    const QString program = arguments.takeFirst();
    // A desktop of its own, beside the others that tests start at the same time, and apart from
    // the user's: its settings, caches and runtime files (private to it) in a scratch folder.
    QProcessEnvironment environment = Environment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!desktopHome_.isValid()) {
        return QStringLiteral("no scratch folder for %1").arg(program);
    }
    for (const auto& [variable, folder] :
         {std::pair("XDG_CONFIG_HOME", "config"), std::pair("XDG_CACHE_HOME", "cache"),
          std::pair("XDG_DATA_HOME", "data"), std::pair("XDG_RUNTIME_DIR", "runtime")}) {
        const QString path = desktopHome_.filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(variable), path);
    }
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(kServerStartMs)) {
        return QStringLiteral("%1 does not start: %2").arg(program, process.errorString());
    }
    QElapsedTimer waited;
    waited.start();
    while (!tookOver()) {
        if (waited.elapsed() > kServerStartMs || process.state() == QProcess::NotRunning) {
            return QStringLiteral("%1 did not take over the display").arg(program);
        }
        process.waitForFinished(50);
    }
    return {};
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool X11Session::CompositorRuns() const {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display_));
    return XGetSelectionOwner(display_, XInternAtom(display_, name.constData(), False)) != 0;
}

QProcessEnvironment X11Session::Environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("DISPLAY"), displayName_);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return base;
}

QList<X11Session::TopWindow> X11Session::VisibleWindows() const {
    QList<TopWindow> windows;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return windows;
    }
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
            continue;
        }
        const Window client = ClientWindow(display_, children[i]);
        int left = 0;
        int top = 0;
        Window child = 0;
        if (!XGetWindowAttributes(display_, client, &attributes) ||
            attributes.map_state != IsViewable ||
            !XTranslateCoordinates(display_, client, root, 0, 0, &left, &top, &child)) {
            continue;
        }
        TopWindow window;
        window.id = client;
        window.rect = QRect(left, top, attributes.width, attributes.height);
        window.title = QString::fromUtf8(WindowProperty(display_, client, "_NET_WM_NAME", utf8));
        window.pid = qint64(CardinalProperty(display_, client, "_NET_WM_PID").value_or(0));
        const QByteArray extents =
            WindowProperty(display_, client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        if (extents.size() == 4 * int(sizeof(long))) {
            const auto* sides = reinterpret_cast<const long*>(extents.constData());
            window.frame = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
        }
        windows.append(window);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return windows;
}

std::optional<X11Session::TopWindow> X11Session::FindWindow(const QString& title) const {
    const QList<TopWindow> windows = VisibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (it->title == title) {
            return *it;
        }
    }
    return std::nullopt;
}

QImage X11Session::Grab(const QRect& area) const {
    const QRect screen(0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                       DisplayHeight(display_, DefaultScreen(display_)));
    return Pixels(DefaultRootWindow(display_), area.intersected(screen));
}

QImage X11Session::GrabWindow(unsigned long window) const {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        attributes.map_state != IsViewable) {
        return {};
    }
    return Pixels(window, QRect(0, 0, attributes.width, attributes.height));
}

QImage X11Session::Pixels(unsigned long drawable, const QRect& cut) const {
    if (cut.isEmpty()) {
        return {};
    }
    XImage* image = XGetImage(display_, drawable, cut.x(), cut.y(), unsigned(cut.width()),
                              unsigned(cut.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    // A 24-bit TrueColor screen (what Xvfb gives) keeps each pixel as a native 32-bit word.
    const bool wordPixels =
        image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
        image->blue_mask == 0xFF &&
        image->byte_order == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst);
    if (!wordPixels) {
        XDestroyImage(image);
        return {};
    }
    QImage result(cut.size(), QImage::Format_RGB32);
    for (int y = 0; y < cut.height(); ++y) {
        const auto* source =
            reinterpret_cast<const quint32*>(image->data + y * image->bytes_per_line);
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < cut.width(); ++x) {
            line[x] = source[x] | 0xFF000000u;
        }
    }
    XDestroyImage(image);
    return result;
}

std::optional<double> X11Session::Opacity(unsigned long window) const {
    const auto value = CardinalProperty(display_, window, "_NET_WM_WINDOW_OPACITY");
    if (!value) {
        return std::nullopt;
    }
    return double(*value) / double(0xFFFFFFFFul);
}

QList<unsigned long> X11Session::Property32(unsigned long window, const char* name) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    QList<unsigned long> values;
    // Long enough for a window icon of 256 x 256 pixels and a smaller one.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1 << 20, False,
                           AnyPropertyType, &type, &format, &items, &remaining, &data) == Success &&
        data != nullptr && format == 32) {
        // 32-bit items come as longs in client memory.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < items; ++i) {
            values.append(longs[i] & 0xFFFFFFFFul);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

QByteArray X11Session::Property8(unsigned long window, const char* name) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    QByteArray value;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1 << 16, False,
                           AnyPropertyType, &type, &format, &items, &remaining, &data) == Success &&
        data != nullptr && format == 8) {
        value = QByteArray(reinterpret_cast<const char*>(data), int(items));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

QString X11Session::AtomName(unsigned long atom) const {
    char* name = XGetAtomName(display_, atom);
    const QString result = name != nullptr ? QString::fromLatin1(name) : QString();
    if (name != nullptr) {
        XFree(name);
    }
    return result;
}

bool X11Session::IsShown(unsigned long window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

void X11Session::Watch(unsigned long window) {
    if (!watched_.insert(window).second) {
        return;
    }
    XSelectInput(display_, window, PropertyChangeMask | StructureNotifyMask);
    XDamageCreate(display_, window, XDamageReportNonEmpty);
    XSync(display_, False);
}

std::optional<X11Session::WindowEvent> X11Session::NextEvent(int timeoutMs) {
    if (!unread_.isEmpty()) {
        return unread_.takeFirst();
    }
    const QDeadlineTimer deadline(timeoutMs);
    XEvent event;
    while (NextXEvent(display_, event, deadline)) {
        Follow(event);
        if (auto told = Translate(event)) {
            return told;
        }
    }
    return std::nullopt;
}

void X11Session::ReadPending() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Follow(event);
        if (auto told = Translate(event)) {
            unread_.append(*told);
        }
    }
}

void X11Session::WatchShowings() {
    if (watchingShowings_) {
        return;
    }
    watchingShowings_ = true;
    const Window root = DefaultRootWindow(display_);
    XSelectInput(display_, root, SubstructureNotifyMask);
    XSync(display_, False);
    // Those already there, a window manager's own among them, count from their next showing.
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window top = 0;
    if (XQueryTree(display_, root, &top, &parent, &children, &count) && children != nullptr) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes)) {
                topLevels_[children[i]] = {
                    QRect(attributes.x, attributes.y, attributes.width, attributes.height),
                    attributes.map_state != IsUnmapped, std::nullopt};
            }
        }
        XFree(children);
    }
}

QList<X11Session::Showing> X11Session::Showings() {
    ReadPending();
    return showings_;
}

void X11Session::Follow(const XEvent& event) {
    const Window root = DefaultRootWindow(display_);
    if (!watchingShowings_ || event.xany.window != root) {
        return;
    }
    switch (event.type) {
        case CreateNotify: {
            const XCreateWindowEvent& made = event.xcreatewindow;
            topLevels_[made.window] = {QRect(made.x, made.y, made.width, made.height), false,
                                       std::nullopt};
            break;
        }
        case ReparentNotify: {
            const XReparentEvent& moved = event.xreparent;
            if (moved.parent != root) {
                topLevels_.erase(moved.window);
                break;
            }
            // Handed back by a window manager that lets it go.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, moved.window, &attributes)) {
                topLevels_[moved.window] = {
                    QRect(moved.x, moved.y, attributes.width, attributes.height), false,
                    std::nullopt};
            }
            break;
        }
        case ConfigureNotify: {
            const XConfigureEvent& configured = event.xconfigure;
            const auto found = topLevels_.find(configured.window);
            if (found == topLevels_.end()) {
                break;
            }
            TopLevel& top = found->second;
            top.rect = QRect(configured.x, configured.y, configured.width, configured.height);
            if (top.showing) {
                QList<QRect>& places = showings_[*top.showing].places;
                if (places.last() != top.rect) {
                    places.append(top.rect);
                }
            } else if (top.mapped) {
                CheckShown(configured.window);
            }
            break;
        }
        case MapNotify:
            if (const auto found = topLevels_.find(event.xmap.window); found != topLevels_.end()) {
                found->second.mapped = true;
                CheckShown(event.xmap.window);
            }
            break;
        case UnmapNotify:
            if (const auto found = topLevels_.find(event.xunmap.window);
                found != topLevels_.end()) {
                found->second.mapped = false;
                found->second.showing.reset();
            }
            break;
        case DestroyNotify:
            topLevels_.erase(event.xdestroywindow.window);
            break;
        default:
            break;
    }
}

void X11Session::CheckShown(unsigned long topLevel) {
    TopLevel& top = topLevels_[topLevel];
    const Window client = ClientWindow(display_, topLevel);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, client, &attributes)) {
        return;
    }
    // A frame counts once it holds the window and the frame the window manager tells: mutter
    // maps its frame at the window's size before it grows it, KWin at one pixel.
    QMargins frame;
    const QByteArray extents = WindowProperty(display_, client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (client != topLevel && extents.size() == 4 * int(sizeof(long))) {
        const auto* sides = reinterpret_cast<const long*>(extents.constData());
        frame = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    if (top.rect.width() < attributes.width + frame.left() + frame.right() ||
        top.rect.height() < attributes.height + frame.top() + frame.bottom()) {
        return;
    }
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Showing showing;
    showing.window = client;
    showing.title = QString::fromUtf8(WindowProperty(display_, client, "_NET_WM_NAME", utf8));
    showing.pid = qint64(CardinalProperty(display_, client, "_NET_WM_PID").value_or(0));
    showing.places = {top.rect};
    top.showing = showings_.size();
    showings_.append(showing);
}

std::optional<X11Session::WindowEvent> X11Session::Translate(XEvent& event) {
    WindowEvent told;
    // The root's news of its children (see Follow) tells nothing of a watched window itself.
    if (watchingShowings_ && event.type < LASTEvent && event.type != PropertyNotify &&
        event.xany.window == DefaultRootWindow(display_)) {
        return std::nullopt;
    }
    switch (event.type) {
        case PropertyNotify: {
            char* name = XGetAtomName(display_, event.xproperty.atom);
            told = {WindowEvent::PropertyChanged, event.xproperty.window, QString::fromLatin1(name),
                    event.xproperty.time};
            XFree(name);
            break;
        }
        case MapNotify:
            told = {WindowEvent::Mapped, event.xmap.window, {}, 0};
            break;
        case UnmapNotify:
            told = {WindowEvent::Unmapped, event.xunmap.window, {}, 0};
            break;
        case DestroyNotify:
            told = {WindowEvent::Destroyed, event.xdestroywindow.window, {}, 0};
            break;
        default:
            if (event.type != damageEvents_ + XDamageNotify) {
                return std::nullopt;
            }
            const auto& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
            // Told again only after the damage so far is taken: one event for many drawings
            // when the session reads late.
            XDamageSubtract(display_, drawn.damage, 0, 0);
            told = {WindowEvent::Drawn, drawn.drawable, {}, drawn.timestamp};
    }
    return watched_.count(told.window) > 0 ? std::optional(told) : std::nullopt;
}

bool X11Session::Focus(unsigned long window) const {
    // A window manager hands the focus around while new windows come up (a modal dialog and the
    // window under it, say), so the focus counts only once it has stayed on the window.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (FocusedWindow() != window && !GiveFocus(window)) {
            return false;
        }
        // The X server moves the focus at once, but the program gives its field the keyboard
        // only when it has handled the focus event; a key typed before that is lost, slower
        // builds (the sanitizers) showed. Half a second is ample for that event.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        if (FocusedWindow() == window) {
            return true;
        }
    }
    return false;
}

bool X11Session::RequestClose(unsigned long window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
    XFlush(display_);
    return sent;
}

bool X11Session::AskWindowManager(unsigned long window, const char* message,
                                  const QList<long>& data) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, message, False);
    event.xclient.format = 32;
    for (qsizetype i = 0; i < std::min<qsizetype>(data.size(), 5); ++i) {
        event.xclient.data.l[i] = data[i];
    }
    const bool sent = XSendEvent(display_, DefaultRootWindow(display_), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(display_);
    return sent;
}

unsigned long X11Session::AtomOf(const char* name) const {
    return XInternAtom(display_, name, False);
}

unsigned long X11Session::FocusedWindow() const {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused;
}

bool X11Session::GiveFocus(unsigned long window) const {
    if (windowManager_.state() != QProcess::NotRunning) {
        // The focus is the window manager's to give; set behind its back, it was taken back now
        // and then in the middle of typing. Asked as a task bar asks, it raises the window too.
        return RunXdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    }
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    return true;
}

bool X11Session::PressKeys(const QStringList& keys) const {
    return RunXdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

bool X11Session::TypeText(const QString& text) const {
    // Every letter is on the keyboard map already (see Start), so xdotool changes no map.
    return RunXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                       QStringLiteral("--"), text});
}

bool X11Session::HoldKeys(const QStringList& keys) const {
    return RunXdotool(QStringList{QStringLiteral("keydown")} + keys);
}

bool X11Session::ReleaseKeys(const QStringList& keys) const {
    return RunXdotool(QStringList{QStringLiteral("keyup")} + keys);
}

bool X11Session::Click(QPoint screenPoint, int times) const {
    return RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                       QString::number(screenPoint.x()), QString::number(screenPoint.y()),
                       QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                       QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

bool X11Session::RunXdotool(const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(kToolMs) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}
