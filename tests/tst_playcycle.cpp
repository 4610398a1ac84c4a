#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "game/playcycle.h"
#include "game/playview.h"
#include "textfiles/textfiles.h"
#include "windows/clock.h"
#include "windows/cp1251text.h"

namespace {

// Writes down what the cycle asks of its view, as lines a test can compare.
class FakeView : public PlayView {
public:
    QString AskName() override {
        calls.append(QStringLiteral("AskName"));
        return name;
    }
    void RepaintGrid() override { calls.append(QStringLiteral("RepaintGrid")); }
    void DrawWelcome() override { calls.append(QStringLiteral("DrawWelcome")); }
    void DrawCube(int column, int row, const QString& text) override {
        calls.append(QStringLiteral("DrawCube %1 %2 %3").arg(column).arg(row).arg(text));
    }
    void DrawVerdict(const Verdict& verdict, const Outcome& outcome) override {
        calls.append(QStringLiteral("DrawVerdict %1 %2 %3 %4")
                         .arg(QString::fromUtf16(verdict.stateWord), outcome.playerName)
                         .arg(outcome.cubeCount)
                         .arg(outcome.playerAnswer));
    }
    void SetStatus(const QString& text) override { status = text; }
    void SetHints(const QString& text) override { hints = text; }
    void ShowAnswerPanel() override { calls.append(QStringLiteral("ShowAnswerPanel")); }
    void HideAnswerPanel() override { calls.append(QStringLiteral("HideAnswerPanel")); }
    QString AnswerText() const override { return answer; }

    QString name = QStringLiteral("Аня");
    QString answer;
    QStringList calls;
    QString status;
    QString hints;
};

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
        now_ = 45000.5;
    }

    void welcomeAsksTheNameOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("typed") << QStringLiteral("Иван") << QStringLiteral("Иван");
        QTest::newRow("cancelled") << QString() << QStringLiteral("Игрок");
        QTest::newRow("placeholders stay as typed")
            << QStringLiteral("%2 {break}") << QStringLiteral("%2 {break}");
    }

    void welcomeAsksTheNameOnce() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        view.name = typed;

        cycle.Tick(view);
        cycle.Tick(view);

        QCOMPARE(view.calls, (QStringList{QStringLiteral("AskName"), QStringLiteral("DrawWelcome"),
                                          QStringLiteral("DrawWelcome")}));
        QCOMPARE(cycle.playerName(), name);
        QCOMPARE(view.status, name + QStringLiteral("!\rВыберите действие!"));
        QCOMPARE(view.hints, QStringLiteral("F2 - новая игра\rF5 - параметры игры"));
        QCOMPARE(HistoryLines().size(), 1);
        QVERIFY(HistoryLines().first().startsWith(name + QStringLiteral(" :> ")));
    }

    // The verdict follows the answer; it is shown at every tick and recorded once.
    void gameToItsVerdict_data() {
        QTest::addColumn<int>("legko");
        QTest::addColumn<QString>("answer");  // "=": the number of cubes
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("historyLine");  // %1: cubes, %2: answer read

        QTest::newRow("right") << 1 << QStringLiteral("=") << QStringLiteral("победа")
                               << QStringLiteral("Аня!\rСосчитали верно! УРА!")
                               << QStringLiteral("   Победа! Всего \"%1\"");
        QTest::newRow("wrong") << 1 << QStringLiteral("3") << QStringLiteral("поражение")
                               << QStringLiteral("Аня!\rВы проиграли!")
                               << QStringLiteral("   Поражение! Правильно %1, а не %2!");
        QTest::newRow("no cube, nothing typed")
            << 2147483647 << QString() << QStringLiteral("победа")
            << QStringLiteral("Аня!\rСосчитали верно! УРА!")
            << QStringLiteral("   Победа! Всего \"%1\"");
    }

    void gameToItsVerdict() {
        QFETCH(int, legko);
        QFETCH(QString, answer);
        QFETCH(QString, word);
        QFETCH(QString, status);
        QFETCH(QString, historyLine);
        settings_.legko = legko;
        PlayCycle cycle(settings_, *history_, 5);
        FakeView view;
        cycle.Tick(view);
        const DateTime start = now_;

        cycle.NewGame(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("игра"));
        const int cubes = CubeCount(cycle.field());
        now_ = After(start, settings_.tim);
        view.calls.clear();
        cycle.Tick(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("ответ"));
        QCOMPARE(view.calls,
                 (QStringList{QStringLiteral("ShowAnswerPanel"), QStringLiteral("RepaintGrid")}));

        view.answer = answer == QStringLiteral("=") ? QString::number(cubes) : answer;
        view.calls.clear();
        cycle.CheckAnswer(view);
        QCOMPARE(cycle.stateWord(), QStringLiteral("решение"));
        QCOMPARE(view.calls.size(), cubes + 1);
        QCOMPARE(view.calls.last(), QStringLiteral("HideAnswerPanel"));
        const int read = view.answer.toInt();

        now_ = After(now_, 3001);
        view.calls.clear();
        cycle.Tick(view);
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

    void abandonReturnsToTheWelcome() {
        PlayCycle cycle(settings_, *history_, 1);
        FakeView view;
        cycle.Tick(view);
        cycle.NewGame(view);

        cycle.Abandon();
        view.calls.clear();
        cycle.Tick(view);

        QCOMPARE(cycle.stateWord(), QStringLiteral("0"));
        QCOMPARE(view.calls, QStringList{QStringLiteral("DrawWelcome")});
    }

private:
    static DateTime After(DateTime moment, double milliseconds) {
        return moment + milliseconds / kMillisecondsPerDay;
    }

    QStringList HistoryLines() const {
        QFile file(dir_->filePath(QStringLiteral("История.txt")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray bytes = file.readAll();
        QStringList lines = FromCp1251(bytes.toStdString()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<HistoryLog> history_;
    GameSettings settings_;
    DateTime now_ = 0;
};

QTEST_GUILESS_MAIN(PlayCycleTest)
#include "tst_playcycle.moc"
