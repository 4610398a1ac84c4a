#include <QGuiApplication>
#include <QtTest>
#include <functional>

#include "game/gamelayout.h"
#include "game/griddrawing.h"
#include "tests/support/gamescreen.h"
#include "tests/support/gridcolours.h"
#include "tests/support/verdictrows.h"
#include "windows/apptitle.h"

namespace {

using GameScreen::CountOf;

struct PixelCheck {
    QPoint at;
    QColor colour;
};

// Text whose colour shows in an area: some of its glyphs' pixels.
struct TextCheck {
    QRect area;
    QColor colour;
};

using Drawing = std::function<void(QImage&)>;
// A drawing with its report of whether it changed any pixel.
using ReportingDrawing = std::function<bool(QImage&)>;

// The picture of the verdict that the play cycle gives the outcome.
void DrawOutcome(QImage& grid, const Outcome& outcome) {
    DrawVerdict(grid, VerdictOn(outcome), outcome);
}

// The picture of the verdict of the word, for its example.
void DrawExample(QImage& grid, std::u16string_view word) {
    const Verdict& verdict = VerdictOfWord(word);
    DrawVerdict(grid, verdict, ExampleOf(verdict, QStringLiteral("Аня")));
}

}  // namespace

Q_DECLARE_METATYPE(QList<PixelCheck>)
Q_DECLARE_METATYPE(QList<TextCheck>)

class GridDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void drawings_data();
    void drawings();
    void repaintWipesEverything();
    void reportsWhetherAnyPixelChanged_data();
    void reportsWhetherAnyPixelChanged();
};

void GridDrawingTest::initTestCase() {
    SetApplicationTitle(QStringLiteral("Сочтилка"));
}

void GridDrawingTest::drawings_data() {
    QTest::addColumn<QSize>("gridSize");
    QTest::addColumn<Drawing>("draw");
    QTest::addColumn<QList<PixelCheck>>("pixels");
    QTest::addColumn<QList<TextCheck>>("texts");
    QTest::addColumn<QList<TextCheck>>("absent");

    // The cubes are drawn by cells; the welcome screen and the verdicts by pixels, here on the
    // default 7 x 5 grid of 48-pixel cells.
    const QSize defaultGrid = ComputeLayout({7, 5}).grid.size();
    const QSize textGrid(336, 240);
    const QRect cell = CellArea(1, 2);
    const QPoint middle = cell.center() + QPoint(1, 1);
    QTest::newRow("cube without text")
        << defaultGrid << Drawing([](QImage& grid) { DrawCube(grid, 1, 2, QString()); })
        << QList<PixelCheck>{{middle, kFuchsia},                         // inside
                             {{middle.x(), cell.top() + 1}, kBlue},      // top edge
                             {{cell.left() + 1, middle.y()}, kBlue},     // left edge
                             {cell.topLeft(), kWhite},                   // rounded corner
                             {{cell.left() - 3, middle.y()}, kWhite},    // the cell to the left
                             {{middle.x(), cell.bottom() + 3}, kWhite}}  // the cell below
        << QList<TextCheck>{} << QList<TextCheck>{{cell, kYellow}};
    QTest::newRow("numbered cube")
        << defaultGrid << Drawing([](QImage& grid) { DrawCube(grid, 1, 2, QStringLiteral("7")); })
        << QList<PixelCheck>{{{middle.x(), cell.bottom() - 3}, kFuchsia},
                             {{middle.x(), cell.top() + 1}, kBlue}}
        // The number in the cell's upper left part.
        << QList<TextCheck>{{QRect(cell.topLeft() + QPoint(kCellSize / 8, kCellSize / 8),
                                   cell.size() / 2),
                             kYellow}}
        << QList<TextCheck>{{QRect(0, 0, kCellSize, defaultGrid.height()), kYellow}};
    QTest::newRow("welcome on the default grid")
        << textGrid << Drawing([](QImage& grid) { DrawWelcome(grid, ApplicationTitle()); })
        << QList<PixelCheck>{{{9, 91}, kLime},  // title box from (168 - 160, 120 - 30)
                             {{7, 91}, kWhite},
                             {{9, 89}, kWhite}}
        << QList<TextCheck>{{{23, 5, 290, 30}, kBlue}, {{8, 90, 328, 70}, kRed}}
        << QList<TextCheck>{{{0, 0, 336, 5}, kBlue}, {{0, 0, 336, 90}, kRed}};
    QTest::newRow("welcome on a narrow, short grid")
        << QSize(240, 96) << Drawing([](QImage& grid) { DrawWelcome(grid, ApplicationTitle()); })
        << QList<PixelCheck>{{{0, 41}, kLime}, {{0, 39}, kWhite}}
        << QList<TextCheck>{{{0, 5, 240, 30}, kBlue}, {{0, 40, 240, 56}, kRed}}
        << QList<TextCheck>{};
    QTest::newRow("win") << textGrid << Drawing([](QImage& grid) {
        DrawExample(grid, u"победа");
    }) << QList<PixelCheck>{{{6, 1}, kLime}, {{4, 1}, kWhite}, {{6, 36}, kLime}, {{4, 36}, kWhite}}
                         << QList<TextCheck>{{{5, 0, 331, 34}, kBlue}, {{5, 35, 331, 34}, kBlue}}
                         << QList<TextCheck>{};
    QTest::newRow("loss") << textGrid << Drawing([](QImage& grid) {
        DrawExample(grid, u"поражение");
    }) << QList<PixelCheck>{{{6, 1}, kRed}, {{4, 1}, kWhite}, {{6, 36}, kRed}, {{4, 36}, kWhite}}
                          << QList<TextCheck>{{{5, 0, 331, 34}, kBlack}, {{5, 35, 331, 34}, kBlack}}
                          << QList<TextCheck>{};
}

void GridDrawingTest::drawings() {
    QFETCH(QSize, gridSize);
    QFETCH(Drawing, draw);
    QFETCH(QList<PixelCheck>, pixels);
    QFETCH(QList<TextCheck>, texts);
    QFETCH(QList<TextCheck>, absent);
    QImage grid = MakeGridImage(gridSize);

    draw(grid);

    QCOMPARE(grid.size(), gridSize);
    for (const PixelCheck& check : pixels) {
        QCOMPARE(grid.pixelColor(check.at), check.colour);
    }
    for (const TextCheck& check : texts) {
        QVERIFY2(CountOf(grid, check.area, check.colour) > 0, "text colour missing");
    }
    for (const TextCheck& check : absent) {
        QCOMPARE(CountOf(grid, check.area, check.colour), 0);
    }
}

void GridDrawingTest::repaintWipesEverything() {
    QImage grid = MakeGridImage(QSize(240, 240));
    DrawCube(grid, 0, 0, QStringLiteral("1"));
    DrawOutcome(grid, {QStringLiteral("Аня"), 1, 2});

    RepaintGrid(grid);

    QCOMPARE(CountOf(grid, kWhite), 240 * 240);
}

void GridDrawingTest::reportsWhetherAnyPixelChanged_data() {
    QTest::addColumn<QSize>("gridSize");
    QTest::addColumn<ReportingDrawing>("draw");

    const QSize defaultGrid = ComputeLayout({7, 5}).grid.size();
    QTest::newRow("cube") << defaultGrid << ReportingDrawing([](QImage& grid) {
        return DrawCube(grid, 1, 2, QString());
    });
    QTest::newRow("numbered cube in the last cell")
        << defaultGrid << ReportingDrawing([](QImage& grid) {
               return DrawCube(grid, 6, 4, QStringLiteral("35"));
           });
    QTest::newRow("cube beyond the grid")
        << defaultGrid
        << ReportingDrawing([](QImage& grid) { return DrawCube(grid, 7, 0, QString()); });
    QTest::newRow("welcome cut at the right edge")
        << QSize(240, 96)
        << ReportingDrawing([](QImage& grid) { return DrawWelcome(grid, ApplicationTitle()); });
    for (const Verdict& verdict : Verdicts()) {
        QTest::addRow("verdict %s", qPrintable(QString::fromUtf16(verdict.stateWord)))
            << defaultGrid << ReportingDrawing([&verdict](QImage& grid) {
                   return DrawVerdict(grid, verdict, ExampleOf(verdict, QStringLiteral("Аня")));
               });
    }
    QTest::newRow("repaint") << defaultGrid
                             << ReportingDrawing([](QImage& grid) { return RepaintGrid(grid); });
}

// Drawn again and again on the same image, until and after it stops changing the picture.
void GridDrawingTest::reportsWhetherAnyPixelChanged() {
    QFETCH(QSize, gridSize);
    QFETCH(ReportingDrawing, draw);
    QImage grid = MakeGridImage(gridSize);
    DrawCube(grid, 0, 0, QStringLiteral("1"));  // something for a repaint to wipe

    for (int time = 0; time < 6; ++time) {
        const QImage before = grid.copy();
        const bool reported = draw(grid);
        QCOMPARE(reported, grid != before);
    }
}

QTEST_MAIN(GridDrawingTest)
#include "tst_griddrawing.moc"
