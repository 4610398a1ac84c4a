#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// A window's fade painted by the window itself, for window systems that cannot blend a window
// (see WindowSystemBlends): a cover over the whole window that shows the window's own picture
// blended over what the screen showed behind the window before it came up.
class PaintedFade : public QWidget {
public:
    // picture draws what the window would show unfaded, at the moment of each painting.
    PaintedFade(QWidget* window, std::function<void(QPainter&)> picture);

    // 255 the window's picture alone, 0 the background alone; shown at once.
    void SetLevel(int level);

    // The window's picture is made once and kept for the steps that follow; the window tells when
    // it changes.
    void PictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter&)> picture_;
    QImage background_;
    QImage madePicture_;
    int level_ = 255;
};
