#include "windows/windowhabits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "windows/windowfont.h"

namespace {

// The frame as the window system tells it; none until it does.
QMargins FrameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// Watches a window for the frame that the window system tells late, and centres it again then.
// Moves by the player and new client sizes leave the frame as it was, so they are left alone.
class FrameCentring : public QObject {
    Q_OBJECT

public:
    explicit FrameCentring(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    void Centre(QWidget* window) {
        if (fitToFrame) {
            fitToFrame();
        }
        const QScreen* screen = window->screen();
        if (screen == nullptr) {
            return;
        }
        centredWith_ = FrameMargins(window);
        QRect outer = QRect(QPoint(), window->size()).marginsAdded(centredWith_);
        outer.moveCenter(screen->availableGeometry().center());
        // The client area's place, which needs no guess at how the window system counts frames.
        window->setGeometry(QRect(outer.topLeft() + QPoint(centredWith_.left(), centredWith_.top()),
                                  window->size()));
    }

    std::function<void()> fitToFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::WindowActivate: {
                auto* window = static_cast<QWidget*>(watched);
                if (window->isVisible() && FrameMargins(window) != centredWith_) {
                    Centre(window);
                }
                break;
            }
            default:
                break;
        }
        return false;
    }

private:
    QMargins centredWith_;
};

}  // namespace

void CentreOnScreen(QWidget* window, std::function<void()> fitToFrame) {
    auto* centring = window->findChild<FrameCentring*>(QString(), Qt::FindDirectChildrenOnly);
    if (centring == nullptr) {
        centring = new FrameCentring(window);
    }
    centring->fitToFrame = std::move(fitToFrame);
    centring->Centre(window);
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
