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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
