#include "windows/windowhabits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "windows/windowfont.h"

namespace {

// The frame as the window system tells it; none until it does.
QMargins FrameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// Keeps a window where it belongs: around the centre it was given (the screen's, or where the
// player moved it) and inside the screen's free area, also when its size changes. X11 tells a
// window's frame only once the window manager has put one around the shown window, so the window is
// placed again when its frame becomes known or changes.
class Placement : public QObject {
    Q_OBJECT

public:
    explicit Placement(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    void Centre(QWidget* window) {
        if (const QScreen* screen = window->screen()) {
            centre_ = screen->availableGeometry().center();
            Place(window);
        }
    }

    std::function<void()> fitToFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::WindowActivate:
            case QEvent::Resize:
            case QEvent::Move:
                if (!window->isVisible()) {
                    break;
                }
                if (FrameMargins(window) != frame_ || window->size() != placed_.size()) {
                    Place(window);
                } else if (window->geometry().topLeft() != placed_.topLeft()) {
                    // Moved, not by us: the player's place, whose centre is the one to keep.
                    centre_ = window->geometry().marginsAdded(frame_).center();
                    placed_ = window->geometry();
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Place(QWidget* window) {
        if (fitToFrame) {
            fitToFrame();
        }
        const QScreen* screen = window->screen();
        if (screen == nullptr) {
            return;
        }
        frame_ = FrameMargins(window);
        const QRect area = screen->availableGeometry();
        QRect outer = QRect(QPoint(), window->size()).marginsAdded(frame_);
        outer.moveCenter(centre_);
        // Inside the free area; a window larger than it shows its top-left corner, where its
        // caption and its menu are.
        outer.moveLeft(
            std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
        outer.moveTop(
            std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
        // The client area's place, which needs no guess at how the window system counts frames.
        placed_ = QRect(outer.topLeft() + QPoint(frame_.left(), frame_.top()), window->size());
        window->setGeometry(placed_);
    }

    QPoint centre_;
    QMargins frame_;
    QRect placed_;  // the client area, as last put
};

}  // namespace

void CentreOnScreen(QWidget* window, std::function<void()> fitToFrame) {
    auto* placement = window->findChild<Placement*>(QString(), Qt::FindDirectChildrenOnly);
    if (placement == nullptr) {
        placement = new Placement(window);
    }
    placement->fitToFrame = std::move(fitToFrame);
    placement->Centre(window);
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

#include "windowhabits.moc"
