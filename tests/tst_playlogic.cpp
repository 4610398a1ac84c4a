#include <QtTest>

#include "game/countdown.h"
#include "game/cubefield.h"
#include "game/gamelayout.h"

class PlayLogicTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void countdownSeconds_data();
    void countdownSeconds();
    void cubeField_data();
    void cubeField();
};

namespace {

// A grid of so many cells, in pixels.
QSize Cells(int columns, int rows) {
    return QSize(columns, rows) * kCellSize;
}

}  // namespace

// The status panel takes 300 pixels beside the grid, and the client area is never narrower than
// 550. It is as high as the grid, but a grid of fewer than 5 rows, which only a hand-edited file
// gives, must not leave the answer panel below it: the client area then reaches 8 pixels below the
// answer button, as far as the status line stands below its top.
void PlayLogicTest::layout_data() {
    QTest::addColumn<int>("dlinax");
    QTest::addColumn<int>("dlinay");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<QSize>("clientArea");

    const int shortClientHeight = 200 + 25 + 8;
    QTest::newRow("5 x 5") << 5 << 5 << Cells(5, 5) << QSize(550, Cells(5, 5).height());
    QTest::newRow("10 x 10") << 10 << 10 << Cells(10, 10) << Cells(10, 10) + QSize(300, 0);
    for (int rows = 1; rows <= 10; ++rows) {
        const QSize grid = Cells(7, rows);
        QTest::addRow("7 x %d", rows)
            << 7 << rows << grid
            << QSize(grid.width() + 300, rows < 5 ? shortClientHeight : grid.height());
    }
    QTest::newRow("12 x 3, from a hand-edited file")
        << 12 << 3 << Cells(12, 3) << QSize(Cells(12, 3).width() + 300, shortClientHeight);
    QTest::newRow("small grid keeps the minimum width")
        << 4 << 2 << Cells(4, 2) << QSize(550, shortClientHeight);
    QTest::newRow("0 and less play as 1")
        << 0 << -3 << Cells(1, 1) << QSize(550, shortClientHeight);
    QTest::newRow("above 255 plays as 255")
        << 256 << 2147483647 << Cells(255, 255) << Cells(255, 255) + QSize(300, 0);
}

// Every control where the window was designed to have it, and the answer panel whole inside the
// client area.
void PlayLogicTest::layout() {
    QFETCH(int, dlinax);
    QFETCH(int, dlinay);
    QFETCH(QSize, grid);
    QFETCH(QSize, clientArea);

    const GameLayout layout = ComputeLayout(PlayableGrid(GameSettings{dlinax, dlinay, 5000, 3}));

    QCOMPARE(layout.grid, QRect(QPoint(0, 0), grid));
    const int left = grid.width() + 4;
    QCOMPARE(layout.status, QPoint(left, 8));
    QCOMPARE(layout.hints, QPoint(left, 64));
    QCOMPARE(layout.question, QPoint(left, 120));
    QCOMPARE(layout.answerBox, QRect(left, 168, 233, 32));
    QCOMPARE(layout.checkButton, QRect(left + 36, 200, 161, 25));
    QCOMPARE(layout.clientArea, clientArea);
    const QRect client(QPoint(0, 0), layout.clientArea);
    QVERIFY(client.contains(QRect(layout.question, QSize(226, 48))));
    QVERIFY(client.contains(layout.answerBox));
    QVERIFY(client.contains(layout.checkButton));
}

void PlayLogicTest::countdownSeconds_data() {
    QTest::addColumn<double>("displayMs");
    QTest::addColumn<double>("elapsedMs");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("10000, clock has not moved") << 10000.0 << 0.0 << "10";
    QTest::newRow("10000, one millisecond on") << 10000.0 << 1.0 << "09";
    QTest::newRow("rounded to the millisecond first") << 10000.0 << 0.4 << "10";
    QTest::newRow("last second begins") << 10000.0 << 9001.0 << "00";
    QTest::newRow("last millisecond") << 10000.0 << 9999.0 << "00";
    QTest::newRow("65000 shows the seconds of the minute") << 65000.0 << 0.0 << "05";
    QTest::newRow("65000, past the first second") << 65000.0 << 5001.0 << "59";
}

void PlayLogicTest::countdownSeconds() {
    QFETCH(double, displayMs);
    QFETCH(double, elapsedMs);
    QFETCH(QString, seconds);
    // A date late enough that a millisecond is near the precision of the day count.
    const DateTime start = 47000.123456789;
    const DateTime deadline = start + displayMs / kMillisecondsPerDay;

    QCOMPARE(CountdownSeconds(deadline, start + elapsedMs / kMillisecondsPerDay), seconds);
}

void PlayLogicTest::cubeField_data() {
    QTest::addColumn<int>("legko");
    QTest::addColumn<bool>("everyCell");

    QTest::newRow("1 fills every cell") << 1 << true;
    QTest::newRow("0 fills every cell") << 0 << true;
    QTest::newRow("negative fills every cell") << -7 << true;
    QTest::newRow("3 leaves gaps") << 3 << false;
}

void PlayLogicTest::cubeField() {
    QFETCH(int, legko);
    QFETCH(bool, everyCell);
    std::mt19937_64 random(2024);
    const CubeField field = CubeField::Random(10, 10, legko, random);
    random.seed(2024);
    const CubeField again = CubeField::Random(10, 10, legko, random);

    int cubes = 0;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            cubes += field.HasCube(i, j) ? 1 : 0;
            QCOMPARE(again.HasCube(i, j), field.HasCube(i, j));
        }
    }
    QCOMPARE(cubes == 100, everyCell);
    QVERIFY(cubes > 0);
    QVERIFY(!field.HasCube(-1, 0));
    QVERIFY(!field.HasCube(0, 10));
}

QTEST_APPLESS_MAIN(PlayLogicTest)
#include "tst_playlogic.moc"
