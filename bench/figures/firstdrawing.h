#pragma once

#include <QImage>
#include <QString>
#include <functional>

struct _XDisplay;

// The moment a window first shows a given picture, as the X server tells it: from before the
// program starts, every window made on the screen is watched for drawing, and what is wanted is
// done as each drawing is reported, before the screen is looked at. So a figure taken then holds
// for the moment the picture was drawn, within the time the report takes to arrive, whether the
// program is idle afterwards or goes on working; a look at the screen every few milliseconds
// would take it up to a look earlier or later.
class FirstDrawing {
public:
    // On the X server of the display, where no window manager reparents windows.
    explicit FirstDrawing(const QString& displayName);
    ~FirstDrawing();
    FirstDrawing(const FirstDrawing&) = delete;
    FirstDrawing& operator=(const FirstDrawing&) = delete;

    bool IsReady() const { return display_ != nullptr; }

    enum class Outcome {
        Shown,
        DrawnUnwatched,  // the picture was there before its window could be watched
        TimedOut,
    };

    // Waits until a window of the picture's size shows the picture, calling atDrawing as each
    // drawing of a window is reported; what it did at the last report before the picture showed
    // whole stands. grab gives the screen's pixels in a rectangle.
    Outcome WaitFor(const QImage& picture, const std::function<QImage(const QRect&)>& grab,
                    const std::function<void()>& atDrawing, int timeoutMs);

private:
    bool Shows(unsigned long window, const QImage& picture,
               const std::function<QImage(const QRect&)>& grab);

    _XDisplay* display_ = nullptr;
    int damageEvents_ = 0;
};
