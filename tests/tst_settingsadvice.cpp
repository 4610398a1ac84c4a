#include <QTest>
#include <map>

#include "progress/settingsadvice.h"

// The settings advised from a player's figures.
class SettingsAdviceTest : public QObject {
    Q_OBJECT

private slots:
    void advice_data();
    void advice();
};

namespace {

PlayerFigures PlayerWith(const std::map<int, CountFigures>& counts) {
    PlayerFigures player;
    player.name = "Вася";
    for (const auto& [cubes, count] : counts) {
        player.byCount[cubes] = count;
    }
    return player;
}

}  // namespace

void SettingsAdviceTest::advice_data() {
    QTest::addColumn<int>("rightUpTo");  // every game up to this count won, every one above lost
    QTest::addColumn<int>("gamesPerCount");
    QTest::addColumn<double>("fewestCubes");
    QTest::addColumn<double>("mostCubes");
    QTest::addColumn<int>("time");

    // Counts 1 to 12 played; the aim sits a little below the last count always won.
    QTest::newRow("wins up to 6") << 6 << 2 << 4.0 << 7.0 << 5000;
    QTest::newRow("wins up to 10") << 10 << 2 << 7.5 << 11.0 << 5000;
    QTest::newRow("wins nothing: one of the easiest fields and more time")
        << 0 << 2 << 0.0 << 4.0 << 6000;
    QTest::newRow("wins everything: a few more cubes than played")
        << 100 << 2 << 13.0 << 18.0 << 5000;
}

void SettingsAdviceTest::advice() {
    QFETCH(int, rightUpTo);
    QFETCH(int, gamesPerCount);
    QFETCH(double, fewestCubes);
    QFETCH(double, mostCubes);
    QFETCH(int, time);
    std::map<int, CountFigures> byCount;
    for (int cubes = 1; cubes <= 12; ++cubes) {
        const bool won = cubes <= rightUpTo;
        byCount[cubes] = {gamesPerCount, won ? gamesPerCount : 0, won ? 0 : gamesPerCount, 0};
    }
    const std::optional<SettingsAdvice> advice = AdviseSettings(PlayerWith(byCount));
    QVERIFY(advice);
    QVERIFY2(advice->cubes >= fewestCubes && advice->cubes <= mostCubes,
             qPrintable(QString::number(advice->cubes)));
    QCOMPARE(advice->settings.tim, time);
    const GameSettings& s = advice->settings;
    QVERIFY(s.dlinax >= 5 && s.dlinax <= 10 && s.dlinay >= 5 && s.dlinay <= 10);
    QVERIFY(s.legko >= 2 && s.legko <= 10);
    // Too few games give no advice.
    QVERIFY(!AdviseSettings(PlayerWith({{3, {kGamesForAdvice - 1, 1, 0, 0}}})));
}

QTEST_GUILESS_MAIN(SettingsAdviceTest)
#include "tst_settingsadvice.moc"
