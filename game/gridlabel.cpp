#include "gridlabel.h"

#include <QPaintEvent>
#include <QPainter>

#include "griddrawing.h"

GridLabel::GridLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridLabel::Resize(QSize size) {
    image_ = MakeGridImage(size);
    setFixedSize(size);
    update();
}

void GridLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}
