#include <QtTest>

#include "windows/pacedtimer.h"

class PacedTimerTest : public QObject {
    Q_OBJECT

private slots:
    void ticksOnTheSystemClock_data();
    void ticksOnTheSystemClock();
    void fadeOfTwoHundredFiftyFourStepsLastsAboutFourSeconds();
};

void PacedTimerTest::ticksOnTheSystemClock_data() {
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("askedMs");
    QTest::addColumn<int>("delayMs");

    // The clock ticks every 15.625 ms; a delay that ends between two milliseconds is rounded up,
    // so that no tick comes early.
    QTest::newRow("5 ms: the first clock tick") << qint64(0) << 5 << 16;
    QTest::newRow("5 ms: the second clock tick") << qint64(16) << 5 << 16;
    QTest::newRow("5 ms: served just before its tick") << qint64(31) << 5 << 1;
    QTest::newRow("5 ms: ticks missed while busy are not made up") << qint64(100) << 5 << 10;
    QTest::newRow("0 ms: not faster than the clock") << qint64(0) << 0 << 16;
    QTest::newRow("16 ms: two clock ticks") << qint64(0) << 16 << 32;
    QTest::newRow("500 ms: a whole number of clock ticks") << qint64(0) << 500 << 500;
    QTest::newRow("500 ms, served late: back on its pace") << qint64(520) << 500 << 480;
    QTest::newRow("3000 ms") << qint64(0) << 3000 << 3000;
}

void PacedTimerTest::ticksOnTheSystemClock() {
    QFETCH(qint64, elapsedMs);
    QFETCH(int, askedMs);
    QFETCH(int, delayMs);
    QCOMPARE(NextTickDelayMs(elapsedMs, askedMs), delayMs);
}

// Served late or on time, the ticks keep the clock's pace and do not drift: the 254th tick of a
// 5 ms timer comes at 254 x 15.625 ms.
void PacedTimerTest::fadeOfTwoHundredFiftyFourStepsLastsAboutFourSeconds() {
    for (const int lateMs : {0, 3}) {
        qint64 elapsedMs = 0;
        qint64 tickMs = 0;
        for (int tick = 0; tick < 254; ++tick) {
            tickMs = elapsedMs + NextTickDelayMs(elapsedMs, 5);
            elapsedMs = tickMs + (tick % 2 == 0 ? lateMs : 0);
        }
        QCOMPARE(tickMs, qint64(3969));
    }
}

QTEST_APPLESS_MAIN(PacedTimerTest)
#include "tst_pacedtimer.moc"
