#pragma once

#include <QImage>
#include <QWidget>

// The game grid: everything is drawn into its own image, which painting only copies, so a picture
// stays until the grid is repainted white.
class GridLabel : public QWidget {
    Q_OBJECT

public:
    explicit GridLabel(QWidget* parent = nullptr);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // A new white image of the given size, and the label takes that size.
    void Resize(QSize size);

    // Shows what was drawn into the image. The ticks draw the same screen ten times a second;
    // only a picture that differs from the one last shown costs the window system a repaint.
    void ShowDrawing();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::size_t Fingerprint() const;

    QImage image_;
    std::size_t shownFingerprint_ = 0;
};
