#include "windows/windowhabits.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include "windows/windowfont.h"

void CentreOnScreen(QWidget* window, Centred what) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    QRect area = what == Centred::WithFrame ? window->frameGeometry() : window->rect();
    area.moveCenter(screen->availableGeometry().center());
    window->move(area.topLeft());
}

bool IgnoreEscape(QKeyEvent* event) {
    if (!event->matches(QKeySequence::Cancel)) {
        return false;
    }
    event->accept();
    return true;
}

QFont PixelFont(int pixelSize, bool bold) {
    QFont font = WindowFont();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
