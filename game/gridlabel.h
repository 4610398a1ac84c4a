#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <unordered_set>

#include "game/verdicts.h"

// One picture the play cycle asks for, with everything it depends on: the same drawing on the same
// image always gives the same pixels.
struct GridDrawing {
    enum class Kind { Repaint, Welcome, Cube, Verdict };

    Kind kind;
    QString text = {};  // the title or the cube's number
    int column = 0;
    int row = 0;
    const Verdict* verdict = nullptr;
    Outcome outcome = {};  // what the verdict is shown on

    bool operator==(const GridDrawing&) const = default;
};

// The game grid: everything is drawn into its own image, which painting only copies, so a picture
// stays until the grid is repainted white.
class GridLabel : public QWidget {
    Q_OBJECT

public:
    explicit GridLabel(QWidget* parent = nullptr);

    // At the device pixel ratio of the screen the grid was last shown on.
    const QImage& image() const { return image_; }

    // A new white image of the given size, and the label takes that size.
    void Resize(QSize size);

    // The ticks draw the same screen ten times a second. A drawing that already left this very
    // picture unchanged would do so again, so it is not run at all; the others are, and report
    // whether they changed any pixel. The texts on the grid become its accessible name, so that a
    // screen reader finds the welcome and the verdict with the right answer on it (the window
    // tells them as they appear); the cubes are not told, counting them is the game.
    void Draw(const GridDrawing& drawing);

    // Once per tick or command: the window system repaints the grid only if its picture changed
    // since it was last shown.
    void ShowDrawing();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct DrawingHash {
        std::size_t operator()(const GridDrawing& drawing) const;
    };

    // Draws the picture again at the ratio of the screen the grid is on now, when that differs
    // from the image's (the window went to a screen of another scale).
    void FollowPixelRatio();

    QImage image_;
    // What is on the image since it was last white, in order, so that it can be drawn again at
    // another resolution.
    QList<GridDrawing> drawnSinceWhite_;
    // Drawings that changed no pixel since the image last changed.
    std::unordered_set<GridDrawing, DrawingHash> unchanging_;
    bool changedSinceShown_ = false;
};
