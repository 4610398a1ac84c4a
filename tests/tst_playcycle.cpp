#include <QTemporaryDir>
#include <QtTest>

#include "game/playcycle.h"
#include "game/playview.h"
#include "tests/support/fakeplayview.h"
#include "tests/support/fixedmoment.h"
#include "tests/support/historyfile.h"
#include "textfiles/strtointloose.h"
#include "textfiles/textfiles.h"
#include "windows/clock.h"
#include "windows/cp1251text.h"

namespace {

QStringList NumberedCubes(const CubeField& field) {
    QStringList calls;
    int number = 0;
    for (int i = 0; i < field.columns(); ++i) {
        for (int j = 0; j < field.rows(); ++j) {
            if (field.HasCube(i, j)) {
                calls.append(QStringLiteral("DrawCube %1 %2 %3").arg(i).arg(j).arg(++number));
            }
        }
    }
    return calls;
}

int CubeCount(const CubeField& field) {
    int count = 0;
    for (int i = 0; i < field.columns(); ++i) {
        for (int j = 0; j < field.rows(); ++j) {
            count += field.HasCube(i, j) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

class PlayCycleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetRetryPause([](int) {});
        SetNowSource([this] { return now_; });
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        history_ = std::make_unique<HistoryLog>(
            dir_->filePath(QStringLiteral("История.txt")).toStdString());
        now_ = StartMoment();
        settings_ = GameSettings{};
    }

    void welcomeAsksTheNameOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("typed") << QStringLiteral("Иван") << QStringLiteral("Иван");
        QTest::newRow("cancelled") << QString() << QStringLiteral("Игрок");
        QTest::newRow("placeholders stay as typed")
            << QStringLiteral("%2 {break}") << QStringLiteral("%2 {break}");
        QTest::newRow("placeholders in order")
            << QStringLiteral("Кот %1 %2") << QStringLiteral("Кот %1 %2");
        QTest::newRow("named parts stay as typed")
            << QStringLiteral("{seconds} {name}") << QStringLiteral("{seconds} {name}");
    }

    void welcomeAsksTheNameOnce() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        view.name = typed;

        cycle.Tick(view);
        now_ = After(now_, 100);
        cycle.Tick(view);

        QCOMPARE(view.calls, (QStringList{QStringLiteral("AskName"), QStringLiteral("DrawWelcome"),
                                          QStringLiteral("DrawWelcome")}));
        QCOMPARE(cycle.playerName(), name);
        QCOMPARE(view.status, name + QStringLiteral("!\rВыберите действие!"));
        QCOMPARE(view.hints, QStringLiteral("F2 - новая игра\rF5 - параметры игры"));
        QCOMPARE(HistoryLines(), QStringList{name + QStringLiteral(" :> 05.03.2024 14:07:09")});
    }

    // A game from the command to its verdict: the countdown, the answer read tolerantly, the
    // verdict's pause, which ends only after its last moment, and the verdict, shown at every tick
    // and recorded once.
    void gameToItsVerdict_data() {
        QTest::addColumn<int>("legko");
        QTest::addColumn<QString>("answer");  // %1: the number of cubes
        QTest::addColumn<int>("answerRead");  // -1: the number of cubes
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("historyLine");  // %1: cubes, %2: answer read

        const QString win = QStringLiteral("победа");
        const QString winStatus = QStringLiteral("Аня!\rСосчитали верно! УРА!");
        const QString winLine = QStringLiteral("   Победа! Всего \"%1\"");
        const QString loss = QStringLiteral("поражение");
        const QString lossStatus = QStringLiteral("Аня!\rВы проиграли!");
        const QString lossLine = QStringLiteral("   Поражение! Правильно %1, а не %2!");
        QTest::newRow("right") << 3 << QStringLiteral("%1") << -1 << win << winStatus << winLine;
        QTest::newRow("right, read tolerantly")
            << 3 << QStringLiteral("%1 кубиков") << -1 << win << winStatus << winLine;
        QTest::newRow("wrong") << 1 << QStringLiteral("3") << 3 << loss << lossStatus << lossLine;
        QTest::newRow("every cell a cube, nothing typed")
            << 1 << QString() << 0 << loss << lossStatus << lossLine;
        QTest::newRow("negative answer")
            << 1 << QStringLiteral("-3") << -3 << loss << lossStatus << lossLine;
        QTest::newRow("no cube, nothing typed")
            << 2147483647 << QString() << 0 << win << winStatus << winLine;
        QTest::newRow("no cube, 0")
            << 2147483647 << QStringLiteral("0") << 0 << win << winStatus << winLine;
    }

    void gameToItsVerdict() {
        QFETCH(int, legko);
        QFETCH(QString, answer);
        QFETCH(int, answerRead);
        QFETCH(QString, word);
        QFETCH(QString, status);
        QFETCH(QString, historyLine);
        settings_.legko = legko;
        PlayCycle cycle(settings_, *history_, 5);
        FakeView view;
        cycle.Tick(view);
        const DateTime start = now_;

        view.calls.clear();
        cycle.NewGame(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("игра"));
        QCOMPARE(view.calls, QStringList{QStringLiteral("RepaintGrid")});
        const int cubes = CubeCount(cycle.field());
        if (legko == 1) {
            QCOMPARE(cubes, settings_.dlinax * settings_.dlinay);
        }
        view.calls.clear();
        cycle.Tick(view);
        const QStringList shown = view.calls;
        QCOMPARE(shown.size(), cubes);
        QCOMPARE(view.status, QStringLiteral("Аня!\rСосчитайте кубики! 05 сек..."));

        now_ = After(start, settings_.tim - 1);
        view.calls.clear();
        cycle.Tick(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("игра"));
        QCOMPARE(view.calls, shown);
        QCOMPARE(view.status, QStringLiteral("Аня!\rСосчитайте кубики! 00 сек..."));
        QVERIFY(view.countdown);

        now_ = After(start, settings_.tim);
        view.calls.clear();
        cycle.Tick(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("ответ"));
        QCOMPARE(view.calls,
                 (QStringList{QStringLiteral("ShowAnswerPanel"), QStringLiteral("RepaintGrid")}));
        QCOMPARE(view.status, QStringLiteral("Аня!\rНапишите ответ!"));
        QVERIFY(!view.countdown);

        view.answer = answer.contains(QStringLiteral("%1")) ? answer.arg(cubes) : answer;
        view.calls.clear();
        const DateTime checked = now_;
        cycle.CheckAnswer(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("решение"));
        QCOMPARE(view.calls, NumberedCubes(cycle.field()) << QStringLiteral("HideAnswerPanel"));
        const int read = answerRead == -1 ? cubes : answerRead;

        now_ = After(checked, 3000);
        view.calls.clear();
        cycle.Tick(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("решение"));
        QCOMPARE(view.status, QStringLiteral("Аня!\rПосмотрим правильный ответ..."));
        QVERIFY(view.calls.isEmpty());
        QCOMPARE(HistoryLines().size(), 1);

        now_ = After(checked, 3001);
        cycle.Tick(view);
        now_ = After(checked, 60000);
        cycle.Tick(view);

        QCOMPARE(cycle.stateWord(), word);
        QCOMPARE(view.status, status);
        const QString drawn =
            QStringLiteral("DrawVerdict %1 Аня %2 %3").arg(word).arg(cubes).arg(read);
        QCOMPARE(view.calls, (QStringList{drawn, drawn}));
        QCOMPARE(HistoryLines().size(), 2);
        QCOMPARE(HistoryLines().last(),
                 historyLine.replace(QStringLiteral("%1"), QString::number(cubes))
                     .replace(QStringLiteral("%2"), QString::number(read)));
    }

    void countdown_data() {
        QTest::addColumn<int>("tim");
        QTest::addColumn<double>("elapsedMs");
        QTest::addColumn<QString>("seconds");

        QTest::newRow("10000 at once") << 10000 << 0.0 << "10";
        QTest::newRow("10000 a moment later") << 10000 << 1.0 << "09";
        QTest::newRow("10000, last second") << 10000 << 9500.0 << "00";
        QTest::newRow("65000 at once") << 65000 << 0.0 << "05";
    }

    void countdown() {
        QFETCH(int, tim);
        QFETCH(double, elapsedMs);
        QFETCH(QString, seconds);
        settings_.tim = tim;
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        cycle.Tick(view);
        const DateTime start = now_;

        cycle.NewGame(view);
        now_ = After(start, elapsedMs);
        cycle.Tick(view);

        QCOMPARE(view.status, QStringLiteral("Аня!\rСосчитайте кубики! %1 сек...").arg(seconds));
    }

    void noDisplayTimeGoesStraightToTheAnswer_data() {
        QTest::addColumn<int>("tim");
        QTest::newRow("0") << 0;
        QTest::newRow("negative") << -500;
    }

    // Not one cube is shown, though every cell holds one.
    void noDisplayTimeGoesStraightToTheAnswer() {
        QFETCH(int, tim);
        settings_.tim = tim;
        settings_.legko = 1;
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        cycle.Tick(view);

        cycle.NewGame(view);
        view.calls.clear();
        cycle.Tick(view);

        QCOMPARE(cycle.stateWord(), QStringLiteral("ответ"));
        QCOMPARE(view.calls,
                 (QStringList{QStringLiteral("ShowAnswerPanel"), QStringLiteral("RepaintGrid")}));
    }

    // The panel stays up through the new countdown, and the answer cannot be checked until it is
    // awaited again.
    void newGameWhileTheAnswerIsAwaited() {
        settings_.legko = 1;
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        PlayToTheAnswer(cycle, view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("ответ"));
        view.answer = QStringLiteral("35");
        const DateTime restart = now_;

        view.calls.clear();
        cycle.NewGame(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("игра"));
        QCOMPARE(view.calls, QStringList{QStringLiteral("RepaintGrid")});
        cycle.CheckAnswer(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("игра"));
        QCOMPARE(view.calls, QStringList{QStringLiteral("RepaintGrid")});

        now_ = After(restart, settings_.tim);
        view.calls.clear();
        cycle.Tick(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("ответ"));
        QCOMPARE(view.calls,
                 (QStringList{QStringLiteral("ShowAnswerPanel"), QStringLiteral("RepaintGrid")}));
    }

    // The cubes are numbered before the answer is read; the panel stays up for another answer.
    void answerTooLongIsRefusedAndAwaitedAgain() {
        settings_.legko = 1;
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        PlayToTheAnswer(cycle, view);
        view.answer = QStringLiteral("99999999999999999999");

        view.calls.clear();
        QVERIFY_THROWS_EXCEPTION(ConversionError, cycle.CheckAnswer(view));
        QCOMPARE(cycle.stateWord(), QStringLiteral("ответ"));
        QCOMPARE(view.calls, NumberedCubes(cycle.field()));

        view.answer = QString::number(CubeCount(cycle.field()));
        cycle.CheckAnswer(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("решение"));
        now_ = After(now_, 3001);
        cycle.Tick(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("победа"));
    }

    // Sizes and difficulty that only a hand-edited file can hold: the grid plays with sizes of
    // 1 to 255 cells, and a difficulty below 1 fills every cell.
    void outOfRangeSettingsStayPlayable() {
        settings_ = GameSettings{0, 300, 1000, -4};
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        cycle.Tick(view);
        cycle.NewGame(view);
        QCOMPARE(cycle.field().columns(), 1);
        QCOMPARE(cycle.field().rows(), 255);
        QCOMPARE(CubeCount(cycle.field()), 255);

        now_ = After(now_, 1000);
        cycle.Tick(view);
        view.answer = QStringLiteral("255");
        cycle.CheckAnswer(view);
        now_ = After(now_, 3001);
        cycle.Tick(view);

        QCOMPARE(cycle.stateWord(), QStringLiteral("победа"));
    }

    // Numbered down each column, column after column, and only while the answer is awaited.
    void cubesAreNumberedOnlyWhenTheAnswerIsChecked() {
        settings_ = GameSettings{2, 2, 1000, 1};
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        cycle.Tick(view);
        cycle.NewGame(view);
        view.calls.clear();
        cycle.CheckAnswer(view);
        QVERIFY(view.calls.isEmpty());

        now_ = After(now_, 1000);
        cycle.Tick(view);
        view.calls.clear();
        cycle.CheckAnswer(view);

        QCOMPARE(view.calls,
                 (QStringList{QStringLiteral("DrawCube 0 0 1"), QStringLiteral("DrawCube 0 1 2"),
                              QStringLiteral("DrawCube 1 0 3"), QStringLiteral("DrawCube 1 1 4"),
                              QStringLiteral("HideAnswerPanel")}));
    }

    void seedFixesTheGrids() {
        settings_ = GameSettings{10, 10, 1000, 3};
        PlayCycle first(settings_, *history_, 42);
        PlayCycle second(settings_, *history_, 42);
        PlayCycle other(settings_, *history_, 43);
        FakeView view;
        bool differs = false;
        for (int game = 0; game < 3; ++game) {
            first.NewGame(view);
            second.NewGame(view);
            other.NewGame(view);
            for (int i = 0; i < 10; ++i) {
                for (int j = 0; j < 10; ++j) {
                    QCOMPARE(second.field().HasCube(i, j), first.field().HasCube(i, j));
                    differs = differs || other.field().HasCube(i, j) != first.field().HasCube(i, j);
                }
            }
        }
        QVERIFY(differs);
    }

    void abandonReturnsToTheWelcome_data() {
        QTest::addColumn<bool>("duringAnswer");
        QTest::newRow("during the countdown") << false;
        QTest::newRow("while the answer is awaited") << true;
    }

    // The name is kept, and an answer can no longer be checked.
    void abandonReturnsToTheWelcome() {
        QFETCH(bool, duringAnswer);
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        cycle.Tick(view);
        cycle.NewGame(view);
        if (duringAnswer) {
            now_ = After(now_, settings_.tim);
            cycle.Tick(view);
            QCOMPARE(cycle.stateWord(), QStringLiteral("ответ"));
        }

        cycle.Abandon();
        QCOMPARE(cycle.stateWord(), QStringLiteral("0"));
        view.calls.clear();
        cycle.CheckAnswer(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("0"));
        cycle.Tick(view);

        QCOMPARE(view.calls, QStringList{QStringLiteral("DrawWelcome")});
        QCOMPARE(view.status, QStringLiteral("Аня!\rВыберите действие!"));
    }

private:
    // From the welcome through a new game's whole countdown: the answer is awaited.
    void PlayToTheAnswer(PlayCycle& cycle, FakeView& view) {
        cycle.Tick(view);
        cycle.NewGame(view);
        now_ = After(now_, settings_.tim);
        cycle.Tick(view);
    }

    QStringList HistoryLines() const {
        return CrLfLines(dir_->filePath(QStringLiteral("История.txt")))
            .value_or(QStringList{"<torn>"});
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<HistoryLog> history_;
    GameSettings settings_;
    DateTime now_ = 0;
};

QTEST_GUILESS_MAIN(PlayCycleTest)
#include "tst_playcycle.moc"
