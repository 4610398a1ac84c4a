#include <QDateTime>
#include <QtTest>

#include "windows/clock.h"

class ClockTest : public QObject {
    Q_OBJECT

private slots:
    void systemClockIsLocalTime() {
        SetNowSource({});
        const QDateTime local = QDateTime::currentDateTime();
        const double expected = QDate(1899, 12, 30).daysTo(local.date()) +
                                local.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
        const double apartMs = std::abs(Now() - expected) * kMillisecondsPerDay;
        QVERIFY2(apartMs < 2000, qPrintable(QString::number(apartMs)));
    }

    void replacedSource() {
        SetNowSource([] { return 45356.25; });
        QCOMPARE(Now(), 45356.25);
        SetNowSource({});
        QVERIFY(Now() > 45356.25);
    }

    void stamp_data() {
        QTest::addColumn<double>("moment");
        QTest::addColumn<QString>("stamp");

        const double second = 1000 / kMillisecondsPerDay;
        QTest::newRow("epoch") << 0.0 << "30.12.1899 00:00:00";
        QTest::newRow("afternoon")
            << 45356 + (14 * 3600 + 7 * 60 + 9) * second << "05.03.2024 14:07:09";
        QTest::newRow("seconds cut")
            << 45356 + (14 * 3600 + 7 * 60 + 9.999) * second << "05.03.2024 14:07:09";
        QTest::newRow("a hair below midnight is midnight")
            << 36585 + 86399.9999999 * second << "01.03.2000 00:00:00";
        QTest::newRow("leap day") << 36585.5 << "29.02.2000 12:00:00";
        QTest::newRow("last second of a year") << 46387 + 86399.5 * second << "31.12.2026 23:59:59";
    }

    void stamp() {
        QFETCH(double, moment);
        QFETCH(QString, stamp);
        QCOMPARE(QString::fromStdString(FormatStamp(moment)), stamp);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
