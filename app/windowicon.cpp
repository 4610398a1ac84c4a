#include "app/windowicon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "windows/x11.h"

namespace {

// In the order Qt lists them from the icon, and so writes them.
const char* const kPictures[] = {":/icon-48.png", ":/icon-256.png"};

// _NET_WM_ICON (EWMH) holds, for each picture, its width and height and then its pixels, row by
// row, each as one 32-bit number 0xAARRGGBB without premultiplied alpha: a QImage of the format
// ARGB32 word for word, which a PNG with an alpha channel is read as.
bool WriteIconData(QWidget* window) {
    // The small picture alone, the one task bars and title bars show: reading the large one would
    // cost the start a millisecond and a quarter of a MiB. Qt writes both a moment after the
    // splash is painted, when the application gets its icon.
    const QImage picture =
        QImage(QString::fromLatin1(kPictures[0])).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        return false;
    }
    std::vector<std::uint32_t> data{std::uint32_t(picture.width()),
                                    std::uint32_t(picture.height())};
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(picture.constBits());
    data.insert(data.end(), pixels, pixels + picture.width() * picture.height());
    return x11::ReplaceProperty(window, "_NET_WM_ICON", "CARDINAL", data);
}

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (const char* path : kPictures) {
        icon.addFile(QString::fromLatin1(path));
    }
    return icon;
}

bool WriteIconBeforeShow(QWidget* window) {
    // Only X11 takes the data from the program; at a larger scale Qt writes pictures scaled for it.
    if (!x11::Connected() || qApp->devicePixelRatio() > 1.0 ||
        !QApplication::windowIcon().isNull()) {
        return false;
    }
    // The X window is made before the data is written to it: Qt clears the icon data of a window
    // it makes without an icon.
    return WriteIconData(window);
}

void SetApplicationIcon() {
    if (QApplication::windowIcon().isNull()) {
        QApplication::setWindowIcon(ApplicationIcon());
    }
}
