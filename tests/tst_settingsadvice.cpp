#include <QTest>
#include <map>

#include "progress/settingsadvice.h"

// The settings advised from a player's figures.
class SettingsAdviceTest : public QObject {
    Q_OBJECT

private slots:
    void advice_data();
    void advice();
    void judgesByDisplayTime_data();
    void judgesByDisplayTime();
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

// Games at a display time: every count from 1 to 12 played twice, won up to rightUpTo and lost
// with too few above; added to the player's figures over every time too.
void Play(PlayerFigures& player, DisplayTime tim, int rightUpTo) {
    for (int cubes = 1; cubes <= 12; ++cubes) {
        const bool won = cubes <= rightUpTo;
        const CountFigures games{2, won ? 2 : 0, won ? 0 : 2, 0};
        player.byTime[{tim, cubes}] = games;
        CountFigures& all = player.byCount[cubes];
        all = {all.games + games.games, all.wins + games.wins, all.tooFew + games.tooFew, 0};
    }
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

void SettingsAdviceTest::judgesByDisplayTime_data() {
    QTest::addColumn<QList<int>>("times");      // display times played, -1 for one not known
    QTest::addColumn<QList<int>>("rightUpTo");  // at each of them
    QTest::addColumn<int>("lastTime");          // of the last game, -1 for not known
    QTest::addColumn<double>("fewestCubes");
    QTest::addColumn<double>("mostCubes");
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("timeKnown");
    QTest::addColumn<int>("timeChange");

    // Pooled, the games at 8 s would promise a field of six cubes or more shown for 2 s.
    QTest::newRow("the last time's games judge alone")
        << QList<int>{2000, 8000} << QList<int>{3, 10} << 2000 << 1.5 << 3.5 << 2000 << true << 0;
    QTest::newRow("another time played where a field promises the aim")
        << QList<int>{2000, 7000} << QList<int>{0, 6} << 2000 << 4.0 << 7.0 << 7000 << true << 0;
    QTest::newRow("of those, the nearest to the last")
        << QList<int>{2000, 9000, 4000} << QList<int>{0, 6, 6} << 2000 << 4.0 << 7.0 << 4000 << true
        << 0;
    QTest::newRow("no time tells: a second more than now")
        << QList<int>{-1} << QList<int>{0} << -1 << 0.0 << 4.0 << 6000 << false << 1000;
    QTest::newRow("the last time unknown, another known where the aim is promised")
        << QList<int>{-1, 6000} << QList<int>{0, 6} << -1 << 4.0 << 7.0 << 6000 << true << 0;
}

void SettingsAdviceTest::judgesByDisplayTime() {
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, rightUpTo);
    QFETCH(int, lastTime);
    QFETCH(double, fewestCubes);
    QFETCH(double, mostCubes);
    QFETCH(int, time);
    QFETCH(bool, timeKnown);
    QFETCH(int, timeChange);
    PlayerFigures player;
    player.name = "Вася";
    for (qsizetype i = 0; i < times.size(); ++i) {
        Play(player, times[i] < 0 ? DisplayTime() : DisplayTime(times[i]), rightUpTo[i]);
    }
    player.settingsKnown = lastTime >= 0;
    if (player.settingsKnown) {
        player.settings.tim = lastTime;
    }
    const std::optional<SettingsAdvice> advice = AdviseSettings(player);
    QVERIFY(advice);
    QVERIFY2(advice->cubes >= fewestCubes && advice->cubes <= mostCubes,
             qPrintable(QString::number(advice->cubes)));
    QCOMPARE(advice->settings.tim, time);
    QCOMPARE(advice->timeKnown, timeKnown);
    QCOMPARE(advice->timeChange, timeChange);
}

QTEST_GUILESS_MAIN(SettingsAdviceTest)
#include "tst_settingsadvice.moc"
