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
    // The small picture alone, the one task bars and title bars show: reading the large one would
    // cost the start a millisecond and a quarter of a MiB. Qt writes both a moment after the
    // splash is painted, when the application gets its icon.
    const QImage picture =
        QImage(QString::fromLatin1(kPictures[0])).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        return false;
    }
    const std::uint32_t data[] = {std::uint32_t(picture.width()), std::uint32_t(picture.height())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, 2,
                        data);
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, atom, XCB_ATOM_CARDINAL, 32,
                        std::uint32_t(picture.width() * picture.height()), picture.constBits());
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
