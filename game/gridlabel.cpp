#include "game/gridlabel.h"

#include <QHashFunctions>
#include <QPaintEvent>
#include <QPainter>

#include "game/griddrawing.h"

GridLabel::GridLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridLabel::Resize(QSize size) {
    image_ = MakeGridImage(size);
    setFixedSize(size);
    shownFingerprint_ = Fingerprint();
    update();
}

void GridLabel::ShowDrawing() {
    const std::size_t fingerprint = Fingerprint();
    if (fingerprint != shownFingerprint_) {
        shownFingerprint_ = fingerprint;
        update();
    }
}

std::size_t GridLabel::Fingerprint() const {
    return qHashBits(image_.constBits(), static_cast<std::size_t>(image_.sizeInBytes()));
}

void GridLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}
