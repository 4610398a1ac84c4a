#include "windows/windowhabits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "windows/windowfont.h"
#include "windows/x11.h"

namespace {

// How long a window, before it is first shown, waits for the window manager to tell its frame: it
// answers in a few milliseconds, unless it is busy or hung.
constexpr int kFrameAnswerMs = 1000;

// The frame as the window system tells it once the window is on the screen; the one known before
// while it tells none. On X11 only the window manager's word counts: Qt's own guess from the window
// tree, while the window manager is still building the frame, can be anything.
QMargins ToldFrame(QWidget* window, const QMargins& known) {
    if (x11::Connected()) {
        return x11::FrameExtents(window).value_or(known);
    }
    const QWindow* handle = window->windowHandle();
    return handle != nullptr ? handle->frameMargins() : known;
}

// The frame the window is about to get, as known before the window system shows it; nothing where
// it is not known.
std::optional<QMargins> ComingFrame(QWidget* window) {
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return QMargins();
    }
    if (x11::Connected()) {
        return x11::FrameBeforeMapping(window, kFrameAnswerMs);
    }
    const QWindow* handle = window->windowHandle();
    return handle != nullptr ? std::optional(handle->frameMargins()) : std::nullopt;
}

// Keeps a window where it belongs: around the centre it was given (the screen's, or where the
// player moved it) and inside the screen's free area, also when its size changes. It is placed,
// frame and all, at the last moment before the window system shows it, so that it shows where it
// belongs and need not move: with the frame it is about to get where that is known, otherwise by
// the window manager, which centres the frame on the client area asked for. Where the frame turns
// out otherwise than told, the window is placed again.
class Placement : public QObject {
    Q_OBJECT

public:
    explicit Placement(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        WatchNativeWindow();
    }

    void Centre() {
        if (const QScreen* screen = window_->screen()) {
            centre_ = screen->availableGeometry().center();
            Place();
        }
    }

    std::function<void(const QMargins&)> fitToFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            // Sent to the native window just before the window system is asked to show it.
            if (event->type() == QEvent::Show) {
                BeginMapping();
            }
            return false;
        }
        switch (event->type()) {
            case QEvent::Show:
                WatchNativeWindow();
                break;
            case QEvent::ShowToParent:
                // Sent just after the window system was asked to show the window.
                FinishMapping();
                break;
            case QEvent::WindowActivate:
            case QEvent::Resize:
            case QEvent::Move:
                if (window_->isVisible()) {
                    Follow();
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    // The native window exists by the time the window is shown; it is made again when the
    // window's kind changes.
    void WatchNativeWindow() {
        QWindow* handle = window_->windowHandle();
        if (handle != nullptr && handle != nativeWindow_) {
            handle->installEventFilter(this);
            nativeWindow_ = handle;
        }
    }

    void BeginMapping() {
        const std::optional<QMargins> frame = ComingFrame(window_);
        frame_ = frame.value_or(frame_);
        windowManagerCentres_ = !frame && x11::StartCentredMapping();
        if (windowManagerCentres_) {
            serverHeld_ = true;
            // Never left held, whatever comes between.
            QTimer::singleShot(0, this, &Placement::FinishMapping);
        }
        Place();
    }

    void FinishMapping() {
        if (serverHeld_) {
            serverHeld_ = false;
            x11::FinishCentredMapping(window_);
        }
    }

    // The size the program gives the window: a fixed one whatever size the window system still
    // reports on its way there, otherwise the one it has.
    QSize IntendedSize() const {
        const QSize fixed = window_->minimumSize();
        return fixed == window_->maximumSize() ? fixed : window_->size();
    }

    void Follow() {
        const QMargins frame = ToldFrame(window_, frame_);
        if (frame == frame_) {
            const bool fixedSize = window_->minimumSize() == window_->maximumSize();
            if (fixedSize && IntendedSize() != placed_.size()) {
                // The program changed its size.
                Place();
                return;
            }
            // Where it was put, the centre it was put around; elsewhere, moved or resized by the
            // player or placed by the window manager, its own centre, which it keeps from then
            // on. Qt tells passing places while a window manager takes a window over (its place
            // in the frame, the corner of the screen): they count only until the window is back.
            const QRect seen(window_->geometry().topLeft(), IntendedSize());
            centre_ = seen == placed_ ? placedCentre_ : seen.marginsAdded(frame_).center();
            return;
        }
        frame_ = frame;
        if (windowManagerCentres_) {
            // It has centred the frame itself, or is about to, on the centre the window was put
            // around: the window stays as it was shown, its size too (a window manager moves it
            // back where Qt last saw it when Qt changes its size right after the showing).
            windowManagerCentres_ = false;
            centre_ = placedCentre_;
            return;
        }
        if (fitToFrame) {
            fitToFrame(frame_);
        }
        if (const QRect target = Target();
            (target.topLeft() - window_->geometry().topLeft()).manhattanLength() <= 2 &&
            target.size() == placed_.size()) {
            // Where the window manager has put it already, give or take its rounding, it stays.
            placed_.moveTopLeft(window_->geometry().topLeft());
            placedCentre_ = centre_;
            return;
        }
        Place();
    }

    void Place() {
        if (fitToFrame) {
            fitToFrame(frame_);
        }
        placed_ = Target();
        placedCentre_ = centre_;
        window_->setGeometry(placed_);
    }

    // The client area's place, which needs no guess at how the window system counts frames; where
    // the window manager centres the frame, the centre of it.
    QRect Target() const {
        const QScreen* screen = window_->screen();
        if (screen == nullptr) {
            return window_->geometry();
        }
        const QRect area = screen->availableGeometry();
        QRect outer = QRect(QPoint(), IntendedSize()).marginsAdded(frame_);
        outer.moveCenter(centre_);
        // Inside the free area; a window larger than it shows its top-left corner, where its
        // caption and its menu are.
        outer.moveLeft(
            std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
        outer.moveTop(
            std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
        QRect client(outer.topLeft() + QPoint(frame_.left(), frame_.top()), IntendedSize());
        if (windowManagerCentres_) {
            client.moveCenter(outer.center());
        }
        return client;
    }

    QWidget* window_;
    QPointer<QWindow> nativeWindow_;
    QPoint centre_;
    QMargins frame_;
    QRect placed_;         // the client area, as last put
    QPoint placedCentre_;  // the centre it was put around
    // From a showing where the frame was not known before until the window manager tells it.
    bool windowManagerCentres_ = false;
    bool serverHeld_ = false;
};

}  // namespace

void CentreOnScreen(QWidget* window, std::function<void(const QMargins&)> fitToFrame) {
    auto* placement = window->findChild<Placement*>(QString(), Qt::FindDirectChildrenOnly);
    if (placement == nullptr) {
        placement = new Placement(window);
    }
    placement->fitToFrame = std::move(fitToFrame);
    placement->Centre();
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
