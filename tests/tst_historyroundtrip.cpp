#include <QTemporaryDir>
#include <QtTest>
#include <map>

#include "game/game.h"
#include "game/verdicts.h"
#include "history/historyfigures.h"
#include "history/historylines.h"
#include "settings/settingtable.h"
#include "tests/support/fakeplayview.h"
#include "tests/support/fixedmoment.h"
#include "tests/support/historyfile.h"
#include "textfiles/textfiles.h"
#include "windows/clock.h"
#include "windows/cp1251text.h"

// What the game writes into its history, read back by the reader behind «Успехи»: a run with a
// name, settings applied and one game for every verdict the game can give, each played to the
// verdict its row gives as an example. Every game must come back with its count and its answer,
// counted as its verdict's line says, under the settings it was played with.
class HistoryRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetRetryPause([](int) {});
        SetNowSource([this] { return now_; });
    }
    void cleanupTestCase() { SetNowSource({}); }
    void everyGameTheGameRecordsIsCounted();

private:
    // A game on a grid one cell high with a cube in every cell, so that it shows the count asked
    // for, answered with the answer given, up to its verdict.
    void Play(Game& game, FakeView& view, const ExampleOutcome& example);

    DateTime now_ = StartMoment();
};

void HistoryRoundTripTest::Play(Game& game, FakeView& view, const ExampleOutcome& example) {
    game.ApplySettings({example.cubeCount, 1, 1000, 1});
    game.cycle().NewGame(view);
    now_ = After(now_, 1000);
    game.cycle().Tick(view);
    view.answer = QString::number(example.playerAnswer);
    game.cycle().CheckAnswer(view);
    now_ = After(now_, 3001);
    game.cycle().Tick(view);
}

void HistoryRoundTripTest::everyGameTheGameRecordsIsCounted() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const GameFiles files{dir.filePath(QStringLiteral("Программа.ini")).toStdString(),
                          dir.filePath(QStringLiteral("История.txt")).toStdString()};
    const QString name = QStringLiteral("Маша, \"Ёж\" :> 1");
    std::map<int, CountFigures> expected;
    int wins = 0;
    {
        Game game(files, 3);
        FakeView view;
        view.name = name;
        game.cycle().Tick(view);
        for (const Verdict& verdict : Verdicts()) {
            const ExampleOutcome example = verdict.example;
            QVERIFY2(example.cubeCount >= 1, "the example needs a cube to be played here");
            QVERIFY2(expected.count(example.cubeCount) == 0, "the examples share a count");
            Play(game, view, example);
            QCOMPARE(game.cycle().stateWord(), QString::fromUtf16(verdict.stateWord));

            CountFigures& count = expected[example.cubeCount];
            count.games = 1;
            if (verdict.history->won) {
                count.wins = 1;
                ++wins;
            } else {
                count.tooFew = example.playerAnswer < example.cubeCount ? 1 : 0;
                count.tooMany = example.playerAnswer > example.cubeCount ? 1 : 0;
            }
        }
    }

    // Each verdict's line gives back its game's count and answer.
    const std::optional<QStringList> lines = CrLfLines(QString::fromStdString(files.history));
    QVERIFY(lines.has_value());
    QStringList verdictLines;
    for (const QString& line : *lines) {
        if (ReadVerdictLine(ToCp1251(line))) {
            verdictLines.append(line);
        }
    }
    QCOMPARE(verdictLines.size(), int(Verdicts().size()));
    for (std::size_t i = 0; i < Verdicts().size(); ++i) {
        const Verdict& verdict = Verdicts()[i];
        const std::optional<ReadVerdict> read = ReadVerdictLine(ToCp1251(verdictLines[int(i)]));
        QCOMPARE(read->shape, verdict.history);
        QCOMPARE(read->cubeCount, verdict.example.cubeCount);
        if (QString::fromUtf8(verdict.history->text).contains(QStringLiteral("{answer}"))) {
            QCOMPARE(read->playerAnswer, verdict.example.playerAnswer);
        }
    }

    const std::optional<HistoryFigures> figures = ReadHistoryFigures(files.history);
    QVERIFY(figures.has_value());
    QCOMPARE(figures->players.size(), std::size_t(1));
    const PlayerFigures& player = figures->players[0];
    QCOMPARE(QString::fromStdString(player.name), name);
    QCOMPARE(figures->runs.size(), std::size_t(1));
    QCOMPARE(figures->runs[0].games, int(Verdicts().size()));
    QCOMPARE(figures->runs[0].wins, wins);
    QCOMPARE(figures->runs[0].started, std::string("2024-03-05 14:07:09"));
    QCOMPARE(player.byCount.size(), expected.size());
    for (const auto& [cubes, count] : expected) {
        QVERIFY2(player.byCount.count(cubes) == 1, qPrintable(QString::number(cubes)));
        const CountFigures& read = player.byCount.at(cubes);
        QCOMPARE(read.games, count.games);
        QCOMPARE(read.wins, count.wins);
        QCOMPARE(read.tooFew, count.tooFew);
        QCOMPARE(read.tooMany, count.tooMany);
    }
    // The settings of the last game, as the game applied them.
    const ExampleOutcome last = Verdicts().back().example;
    const GameSettings applied{last.cubeCount, 1, 1000, 1};
    for (const SettingRow& row : kSettingTable) {
        QCOMPARE(player.settings.*row.field, applied.*row.field);
    }
}

QTEST_GUILESS_MAIN(HistoryRoundTripTest)
#include "tst_historyroundtrip.moc"
