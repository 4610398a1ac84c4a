#include "app/windowicon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

#ifdef SOCH_HAVE_XCB
#include "windows/xcbatom.h"
#endif

namespace {

// In the order Qt lists them from the icon, and so writes them.
const char* const kPictures[] = {":/icon-48.png", ":/icon-256.png"};

#ifdef SOCH_HAVE_XCB
// _NET_WM_ICON (EWMH) holds, for each picture, its width and height and then its pixels, row by
// row, each as one 32-bit number 0xAARRGGBB without premultiplied alpha: a QImage of the format
// ARGB32 word for word, which a PNG with an alpha channel is read as.
bool WriteIconData(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t atom = InternAtom(connection, "_NET_WM_ICON");
    if (atom == XCB_ATOM_NONE) {
        return false;
    }
    std::uint8_t mode = XCB_PROP_MODE_REPLACE;
    for (const char* path : kPictures) {
        const QImage picture =
            QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
        const std::uint32_t pixels = std::uint32_t(picture.width() * picture.height());
        // Qt leaves out an icon larger than the server takes in one request.
        if (picture.isNull() || pixels + 2 > xcb_get_maximum_request_length(connection)) {
            return false;
        }
        const std::uint32_t size[] = {std::uint32_t(picture.width()),
                                      std::uint32_t(picture.height())};
        xcb_change_property(connection, mode, window, atom, XCB_ATOM_CARDINAL, 32, 2, size);
        mode = XCB_PROP_MODE_APPEND;
        xcb_change_property(connection, mode, window, atom, XCB_ATOM_CARDINAL, 32, pixels,
                            picture.constBits());
    }
    return true;
}
#endif

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (const char* path : kPictures) {
        icon.addFile(QString::fromLatin1(path));
    }
    return icon;
}

bool WriteIconBeforeShow(QWidget* window) {
#ifdef SOCH_HAVE_XCB
    // At a larger scale Qt writes pictures scaled for it.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qApp->devicePixelRatio() > 1.0 ||
        !QApplication::windowIcon().isNull()) {
        return false;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    // The X window is made first: Qt clears the icon data of a window it makes without an icon.
    return connection != nullptr && WriteIconData(connection, xcb_window_t(window->winId()));
#else
    Q_UNUSED(window)
    return false;
#endif
}

void SetApplicationIcon() {
    if (QApplication::windowIcon().isNull()) {
        QApplication::setWindowIcon(ApplicationIcon());
    }
}
