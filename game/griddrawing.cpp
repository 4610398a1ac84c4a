#include "game/griddrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "game/gamelayout.h"

namespace {

constexpr int kDotsPerMeterAt96Dpi = 3780;

const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kFuchsia(0xFF, 0x00, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);

QFont GridFont(int pointSize) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(pointSize);
    return font;
}

// Text on an opaque box of the background colour, as the grid has always been written on.
void WriteText(QPainter& painter, QPoint topLeft, const QString& text, int pointSize,
               const QColor& color, const QColor& background) {
    const QFont font = GridFont(pointSize);
    const QFontMetrics metrics(font, painter.device());
    painter.setFont(font);
    painter.fillRect(QRect(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height())),
                     background);
    painter.setPen(color);
    painter.drawText(topLeft.x(), topLeft.y() + metrics.ascent(), text);
}

// Stroking the rounded outline is most of what a cube costs, and every tick of the countdown
// draws all the cubes again; so each cube is a copy of one picture, drawn once. The pen, 3 pixels
// wide on the outline, reaches past the cell's edges.
constexpr int kPenReach = 2;

const QImage& CubePicture() {
    static const QImage picture = [] {
        QImage image(kCellSize + 2 * kPenReach, kCellSize + 2 * kPenReach,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(kBlue, 3));
        painter.setBrush(kFuchsia);
        // From (0, 0) to (47, 47) of the cell with a 15 x 15 corner ellipse.
        painter.drawRoundedRect(QRectF(kPenReach, kPenReach, kCellSize - 1, kCellSize - 1), 7.5,
                                7.5);
        return image;
    }();
    return picture;
}

}  // namespace

QImage MakeGridImage(QSize size) {
    QImage grid(size, QImage::Format_RGB32);
    grid.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    grid.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    RepaintGrid(grid);
    return grid;
}

void RepaintGrid(QImage& grid) {
    grid.fill(kWhite);
}

void DrawCube(QImage& grid, int column, int row, const QString& text) {
    QPainter painter(&grid);
    const int left = kCellSize * column;
    const int top = kCellSize * row;
    painter.drawImage(left - kPenReach, top - kPenReach, CubePicture());
    if (!text.isEmpty()) {
        WriteText(painter, QPoint(left + 6, top + 7), text, 14, kYellow, kFuchsia);
    }
}

void DrawWelcome(QImage& grid, const QString& title) {
    QPainter painter(&grid);
    const int width = grid.width();
    const int height = grid.height();
    WriteText(painter, QPoint(std::max(0, width / 2 - 145), 5),
              QStringLiteral("Добро пожаловать в игру"), 18, kBlue, kWhite);
    WriteText(painter, QPoint(std::max(0, width / 2 - 160), std::max(40, height / 2 - 30)), title,
              40, kRed, kLime);
}

void DrawVerdict(QImage& grid, const Verdict& verdict, const Outcome& outcome) {
    QPainter painter(&grid);
    for (const VerdictLine& line : verdict.picture) {
        WriteText(painter, line.topLeft, FillVerdictText(line.text, outcome, QString()),
                  verdict.pointSize, QColor(verdict.colour), QColor(verdict.background));
    }
}
