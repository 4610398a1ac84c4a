#include "game/gridlabel.h"

#include <QHashFunctions>
#include <QPaintEvent>
#include <QPainter>
#include <optional>

#include "game/griddrawing.h"

namespace {

bool Run(QImage& grid, const GridDrawing& drawing) {
    switch (drawing.kind) {
        case GridDrawing::Kind::Repaint:
            return RepaintGrid(grid);
        case GridDrawing::Kind::Welcome:
            return DrawWelcome(grid, drawing.text);
        case GridDrawing::Kind::Cube:
            return DrawCube(grid, drawing.column, drawing.row, drawing.text);
        case GridDrawing::Kind::Verdict:
            return DrawVerdict(grid, *drawing.verdict, drawing.outcome);
    }
    return true;
}

// What a screen reader is told of the grid once the drawing is on it; a cube leaves it as it is.
std::optional<QString> SpokenText(const GridDrawing& drawing) {
    switch (drawing.kind) {
        case GridDrawing::Kind::Repaint:
            return QString();
        case GridDrawing::Kind::Welcome:
            return WelcomeLines(drawing.text).join(u'\n');
        case GridDrawing::Kind::Verdict:
            return VerdictLines(*drawing.verdict, drawing.outcome).join(u'\n');
        case GridDrawing::Kind::Cube:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::size_t GridLabel::DrawingHash::operator()(const GridDrawing& drawing) const {
    // The verdict is hashed by its address, in step with operator==, which compares the pointers
    // too.
    return qHashMulti(0, int(drawing.kind), drawing.text, drawing.column, drawing.row,
                      drawing.verdict, drawing.outcome.playerName, drawing.outcome.cubeCount,
                      drawing.outcome.playerAnswer);
}

GridLabel::GridLabel(QWidget* parent) : QWidget(parent) {
    // paintEvent covers the whole exposed area from an opaque image, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridLabel::Resize(QSize size) {
    image_ = MakeGridImage(size, devicePixelRatioF());
    drawnSinceWhite_.clear();
    unchanging_.clear();
    setFixedSize(size);
    update();
}

void GridLabel::Draw(const GridDrawing& drawing) {
    if (unchanging_.contains(drawing)) {
        return;
    }
    if (const std::optional<QString> spoken = SpokenText(drawing)) {
        // An accessibility event goes out with a changed name, none with the same one.
        setAccessibleName(*spoken);
    }
    const bool changed = Run(image_, drawing);
    if (drawing.kind == GridDrawing::Kind::Repaint) {
        drawnSinceWhite_.clear();
    } else if (changed) {
        // The same drawing again lies over what it drew before, so it is kept once, in its last
        // place: the list holds at most every cube twice (plain and numbered), the welcome and
        // a verdict.
        drawnSinceWhite_.removeOne(drawing);
        drawnSinceWhite_.append(drawing);
    }
    if (changed) {
        unchanging_.clear();
        changedSinceShown_ = true;
    } else {
        unchanging_.insert(drawing);
    }
}

void GridLabel::ShowDrawing() {
    if (changedSinceShown_) {
        changedSinceShown_ = false;
        update();
    }
}

void GridLabel::FollowPixelRatio() {
    const qreal ratio = devicePixelRatioF();
    if (image_.devicePixelRatio() == ratio) {
        return;
    }
    image_ = MakeGridImage(size(), ratio);
    for (const GridDrawing& drawing : std::as_const(drawnSinceWhite_)) {
        Run(image_, drawing);
    }
    // Whether a drawing changes this picture is for the picture to tell.
    unchanging_.clear();
}

void GridLabel::paintEvent(QPaintEvent* event) {
    // Qt paints a window again whenever its screen's ratio changes under it.
    FollowPixelRatio();
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal ratio = image_.devicePixelRatio();
    painter.drawImage(area, image_,
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}
