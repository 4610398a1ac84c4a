#include "windows/paintedfade.h"

#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

// What the screen shows where the window is, while it is hidden; black, as an empty screen,
// where the screen cannot be read (Wayland lets no program read it).
QImage ScreenBehind(const QWidget* window) {
    QScreen* screen = window->screen();
    const QRect area = window->geometry().translated(-screen->geometry().topLeft());
    QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    if (shot.isNull()) {
        shot = QImage(window->size() * window->devicePixelRatio(), QImage::Format_RGB32);
        shot.setDevicePixelRatio(window->devicePixelRatio());
        shot.fill(Qt::black);
    }
    return shot;
}

}  // namespace

PaintedFade::PaintedFade(QWidget* window, std::function<void(QPainter&)> picture)
    : QWidget(window), picture_(std::move(picture)), background_(ScreenBehind(window)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(window->rect());
    raise();
    show();
}

void PaintedFade::SetLevel(int level) {
    level_ = level;
    repaint();
}

void PaintedFade::PictureChanged() {
    madePicture_ = QImage();
    update();
}

void PaintedFade::paintEvent(QPaintEvent*) {
    // The window's picture is made whole first and blended as one, as a window system blends a
    // window: a notice drawn over the picture must not let the picture show through it.
    const qreal ratio = devicePixelRatio();
    if (madePicture_.isNull() || madePicture_.devicePixelRatio() != ratio) {
        madePicture_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        madePicture_.setDevicePixelRatio(ratio);
        madePicture_.fill(Qt::transparent);
        QPainter onPicture(&madePicture_);
        picture_(onPicture);
    }
    QPainter painter(this);
    painter.drawImage(rect(), background_);
    painter.setOpacity(level_ / 255.0);
    painter.drawImage(rect(), madePicture_);
}
