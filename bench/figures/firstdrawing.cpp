#include "bench/figures/firstdrawing.h"

#include <QDeadlineTimer>
#include <QRect>

#include "tests/endtoend/x11session.h"

// After Qt's headers, which must not meet Xlib's macros (Bool).
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

FirstDrawing::FirstDrawing(const QString& displayName) {
    display_ = XOpenDisplay(displayName.toLatin1().constData());
    int damageErrors = 0;
    if (display_ != nullptr && !XDamageQueryExtension(display_, &damageEvents_, &damageErrors)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    if (display_ != nullptr) {
        // Told of every top-level window as it is made, before anything can be drawn on it.
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
}

FirstDrawing::~FirstDrawing() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

bool FirstDrawing::Shows(unsigned long window, const QImage& picture,
                         const std::function<QImage(const QRect&)>& grab) {
    XWindowAttributes attributes;
    Window child = 0;
    int left = 0;
    int top = 0;
    return XGetWindowAttributes(display_, window, &attributes) &&
           QSize(attributes.width, attributes.height) == picture.size() &&
           attributes.map_state == IsViewable &&
           XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &left, &top,
                                 &child) &&
           grab(QRect(QPoint(left, top), picture.size())) == picture;
}

FirstDrawing::Outcome FirstDrawing::WaitFor(const QImage& picture,
                                            const std::function<QImage(const QRect&)>& grab,
                                            const std::function<void()>& atDrawing, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    XEvent event;
    while (NextXEvent(display_, event, deadline)) {
        if (event.type == CreateNotify) {
            // Every drawing operation reported, each with its own event: none is merged into one
            // reported before it.
            const Window window = event.xcreatewindow.window;
            XDamageCreate(display_, window, XDamageReportRawRectangles);
            XSync(display_, False);
            if (Shows(window, picture, grab)) {
                return Outcome::DrawnUnwatched;
            }
            continue;
        }
        if (event.type != damageEvents_ + XDamageNotify) {
            continue;
        }
        atDrawing();
        const bool shows =
            Shows(reinterpret_cast<XDamageNotifyEvent*>(&event)->drawable, picture, grab);
        // A drawing reported after this one may be what completed the picture on the screen.
        XSync(display_, False);
        XEvent later;
        if (!XCheckTypedEvent(display_, damageEvents_ + XDamageNotify, &later)) {
            if (shows) {
                return Outcome::Shown;
            }
        } else {
            XPutBackEvent(display_, &later);
        }
    }
    return Outcome::TimedOut;
}
