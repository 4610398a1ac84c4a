#include "game/griddrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "game/gamelayout.h"
#include "windows/windowfont.h"

namespace {

constexpr int kDotsPerMeterAt96Dpi = 3780;

const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kFuchsia(0xFF, 0x00, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);

QFont GridFont(int pointSize) {
    QFont font = WindowFace();
    font.setPointSize(pointSize);
    return font;
}

// Runs a drawing held to an area of the grid and tells whether it changed any pixel there; the
// comparison costs no more than the drawing's own area. Areas are in the windows' own pixels; an
// image for a scaled screen has more of its own under each.
bool ChangesPixels(QImage& grid, const QRect& area, const std::function<void(QPainter&)>& draw) {
    const QRect inside = area & QRect(QPoint(), grid.deviceIndependentSize().toSize());
    if (inside.isEmpty()) {
        return false;
    }
    const qreal ratio = grid.devicePixelRatio();
    const QRect pixels =
        QRectF(QPointF(inside.topLeft()) * ratio, QSizeF(inside.size()) * ratio).toAlignedRect() &
        grid.rect();
    const QImage before = grid.copy(pixels);
    {
        QPainter painter(&grid);
        painter.setClipRect(inside);
        draw(painter);
    }
    const std::size_t rowBytes = std::size_t(pixels.width()) * sizeof(QRgb);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* now =
            reinterpret_cast<const QRgb*>(grid.constScanLine(pixels.top() + y)) + pixels.left();
        if (std::memcmp(before.constScanLine(y), now, rowBytes) != 0) {
            return true;
        }
    }
    return false;
}

// Text on an opaque box of the background colour, as the grid has always been written on.
struct GridText {
    QPoint topLeft;
    QString text;
    int pointSize;
    QColor color;
    QColor background;
};

// Where writing a text can change pixels: no glyph reaches a whole line height beyond its box.
QRect TextReach(const QImage& grid, const GridText& text) {
    const QFontMetrics metrics(GridFont(text.pointSize), &grid);
    const int reach = metrics.height();
    return QRect(text.topLeft, QSize(metrics.horizontalAdvance(text.text), metrics.height()))
        .adjusted(-reach, -reach, reach, reach);
}

void PaintText(QPainter& painter, const GridText& text) {
    const QFont font = GridFont(text.pointSize);
    const QFontMetrics metrics(font, painter.device());
    painter.setFont(font);
    painter.fillRect(
        QRect(text.topLeft, QSize(metrics.horizontalAdvance(text.text), metrics.height())),
        text.background);
    painter.setPen(text.color);
    painter.drawText(text.topLeft.x(), text.topLeft.y() + metrics.ascent(), text.text);
}

// The texts are compared as one area, so that one written over another counts only by what the
// picture shows at the end.
bool WriteTexts(QImage& grid, const GridText& first, const GridText& second) {
    return ChangesPixels(grid, TextReach(grid, first) | TextReach(grid, second),
                         [&](QPainter& painter) {
                             PaintText(painter, first);
                             PaintText(painter, second);
                         });
}

// The cube's look, drawn for 48-pixel cells and kept in proportion for any other size: a 3-pixel
// pen on the outline, a 15 x 15 corner ellipse, the number in 14 points from (6, 7) of the cell.
// Whole figures are rounded to the nearest.
constexpr int kPenWidth = std::max(1, (kCellSize + 8) / 16);
constexpr double kCornerRadius = kCellSize * 5 / 32.0;
constexpr int kNumberPointSize = (kCellSize * 7 + 12) / 24;
constexpr QPoint kNumberOffset((kCellSize + 4) / 8, (kCellSize * 7 + 24) / 48);

// Stroking the rounded outline is most of what a cube costs, and every tick of the countdown
// draws all the cubes again; so each cube is a copy of one picture, drawn once. The pen, centred
// on the outline, reaches past the cell's edges.
constexpr int kPenReach = (kPenWidth + 1) / 2;

// Drawn at the grid's pixel ratio, so that a scaled screen shows the corners at its own resolution.
const QImage& CubePicture(qreal ratio) {
    static QImage picture;
    if (picture.isNull() || picture.devicePixelRatio() != ratio) {
        const int side = kCellSize + 2 * kPenReach;
        picture = QImage(QSizeF(side * ratio, side * ratio).toSize(),
                         QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(QPen(kBlue, kPenWidth));
        painter.setBrush(kFuchsia);
        // From the cell's first pixel to its last.
        painter.drawRoundedRect(QRectF(kPenReach, kPenReach, kCellSize - 1, kCellSize - 1),
                                kCornerRadius, kCornerRadius);
    }
    return picture;
}

// The welcome's two lines stand where the game has always put them: each about centred on the
// grid by the half-width it had in the classic face (the greeting about 290 pixels wide in its 18
// points, the title about 320 in its 40), the title about centred in height too; never left of
// the grid's edge, and the title never over the greeting, which ends about 35 pixels down.
struct WelcomePlace {
    int halfWidth;
    int top;
    int halfHeight;  // 0: at the top alone
};
constexpr WelcomePlace kGreetingPlace{145, 5, 0};
constexpr WelcomePlace kTitlePlace{160, 40, 30};

QPoint WelcomeAt(const WelcomePlace& place, QSize grid) {
    const int top = place.halfHeight == 0
                        ? place.top
                        : std::max(place.top, grid.height() / 2 - place.halfHeight);
    return QPoint(std::max(0, grid.width() / 2 - place.halfWidth), top);
}

}  // namespace

QImage MakeGridImage(QSize size, qreal pixelRatio) {
    QImage grid((QSizeF(size) * pixelRatio).toSize(), QImage::Format_RGB32);
    grid.setDevicePixelRatio(pixelRatio);
    grid.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    grid.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    RepaintGrid(grid);
    return grid;
}

bool RepaintGrid(QImage& grid) {
    const std::vector<QRgb> whiteRow(std::size_t(grid.width()), kWhite.rgb());
    const std::size_t rowBytes = whiteRow.size() * sizeof(QRgb);
    bool changed = false;
    for (int y = 0; y < grid.height() && !changed; ++y) {
        changed = std::memcmp(grid.constScanLine(y), whiteRow.data(), rowBytes) != 0;
    }
    grid.fill(kWhite);
    return changed;
}

bool DrawCube(QImage& grid, int column, int row, const QString& text) {
    const QRect cell = CellArea(column, row);
    const QRect cube = cell.adjusted(-kPenReach, -kPenReach, kPenReach, kPenReach);
    QRect area = cube;
    const GridText number{cell.topLeft() + kNumberOffset, text, kNumberPointSize, kYellow,
                          kFuchsia};
    if (!text.isEmpty()) {
        area |= TextReach(grid, number);
    }
    return ChangesPixels(grid, area, [&](QPainter& painter) {
        painter.drawImage(cube.topLeft(), CubePicture(grid.devicePixelRatio()));
        if (!text.isEmpty()) {
            PaintText(painter, number);
        }
    });
}

bool DrawWelcome(QImage& grid, const QString& title) {
    const QSize size = grid.deviceIndependentSize().toSize();
    const QStringList lines = WelcomeLines(title);
    return WriteTexts(grid, {WelcomeAt(kGreetingPlace, size), lines[0], 18, kBlue, kWhite},
                      {WelcomeAt(kTitlePlace, size), lines[1], 40, kRed, kLime});
}

bool DrawVerdict(QImage& grid, const Verdict& verdict, const Outcome& outcome) {
    const QStringList lines = VerdictLines(verdict, outcome);
    const auto line = [&](int i) {
        return GridText{verdict.picture[i].topLeft, lines[i], verdict.pointSize,
                        QColor(verdict.colour), QColor(verdict.background)};
    };
    return WriteTexts(grid, line(0), line(1));
}

QStringList WelcomeLines(const QString& title) {
    return {QStringLiteral("Добро пожаловать в игру"), title};
}

QStringList VerdictLines(const Verdict& verdict, const Outcome& outcome) {
    return {FillVerdictText(verdict.picture[0].text, outcome, QString()),
            FillVerdictText(verdict.picture[1].text, outcome, QString())};
}
