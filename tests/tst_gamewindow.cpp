#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <limits>

#include "game/game.h"
#include "game/gamelayout.h"
#include "game/gamewindow.h"
#include "game/griddrawing.h"
#include "game/gridlabel.h"
#include "tests/support/filebytes.h"
#include "tests/support/fixedmoment.h"
#include "tests/support/gamescreen.h"
#include "tests/support/gridcolours.h"
#include "tests/support/historyfile.h"
#include "tests/support/keytyping.h"
#include "tests/support/modalwindow.h"
#include "textfiles/textfiles.h"
#include "windows/apptitle.h"
#include "windows/clock.h"
#include "windows/cp1251text.h"
#include "windows/errorbox.h"

namespace {

using GameScreen::CountOf;
using GameScreen::IsBlank;

QList<QPoint> CubesShown(const QImage& grid) {
    return GameScreen::CubeCells(grid, grid.width() / kCellSize, grid.height() / kCellSize);
}

QImage Cell(const QImage& grid, QPoint cell) {
    return grid.copy(CellArea(cell.x(), cell.y()));
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Brings a shown window on its welcome screen into a state.
using Setup = std::function<void(TForm2&)>;
// What one tick of that state draws, drawn straight onto an image.
using TickPicture = std::function<void(QImage&, const Game&)>;

QList<QPoint> FieldCubes(const CubeField& field) {
    QList<QPoint> cubes;
    for (int i = 0; i < field.columns(); ++i) {
        for (int j = 0; j < field.rows(); ++j) {
            if (field.HasCube(i, j)) {
                cubes.append(QPoint(i, j));
            }
        }
    }
    return cubes;
}

void DrawEveryCube(QImage& grid, const Game& game) {
    for (const QPoint& cube : FieldCubes(game.cycle().field())) {
        DrawCube(grid, cube.x(), cube.y(), QString());
    }
}

// The widest name the name prompt lets through: a capital and seventeen small letters, each the
// widest letter of the Russian or the Latin alphabet in the font.
QString WidestName(const QFont& font) {
    const QFontMetrics metrics(font);
    auto widest = [&](std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
        QChar best;
        for (const auto& [first, last] : ranges) {
            for (char16_t letter = first; letter <= last; ++letter) {
                if (metrics.horizontalAdvance(QChar(letter)) > metrics.horizontalAdvance(best)) {
                    best = QChar(letter);
                }
            }
        }
        return best;
    };
    return widest({{u'А', u'Я'}, {u'A', u'Z'}}) + QString(17, widest({{u'а', u'я'}, {u'a', u'z'}}));
}

// Empty when every control of the status panel that is shown lies inside the client area with
// its text whole; otherwise which one does not.
QString CutControl(const TForm2& window) {
    const QRect client = window.clientArea()->rect();
    struct Control {
        const char* name;
        const QWidget* widget;
        bool showsCaption;  // its size hint is what its text needs
    };
    const Control controls[] = {{"Label2", window.Label2, true},
                                {"Label3", window.Label3, true},
                                {"Label4", window.Label4, true},
                                {"Edit1", window.Edit1, false},
                                {"Button1", window.Button1, true}};
    for (const auto& [name, control, showsCaption] : controls) {
        if (control->isVisible() &&
            (!client.contains(control->geometry()) ||
             (showsCaption && control->sizeHint().width() > control->width()))) {
            return QStringLiteral(
                       "%1 spans %2..%3 across and %4..%5 down, needs %6 across, client "
                       "area %7 x %8")
                .arg(QString::fromLatin1(name))
                .arg(control->x())
                .arg(control->geometry().right())
                .arg(control->y())
                .arg(control->geometry().bottom())
                .arg(control->sizeHint().width())
                .arg(client.width())
                .arg(client.height());
        }
    }
    return {};
}

// The widest answer that earns the verdict for a grid of `cubes`: a number no grid holds where the
// verdict is given for one, else the verdict's example moved to this count.
QString WidestAnswerFor(const Verdict& verdict, int cubes) {
    const int moved = cubes + verdict.example.playerAnswer - verdict.example.cubeCount;
    for (const int answer : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        if (&VerdictOn({QString(), cubes, answer}) == &verdict) {
            return QString::number(answer);
        }
    }
    return QString::number(moved);
}

}  // namespace

class GameWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void creation_data();
    void creation();
    void welcomeShownAfterTheNamePrompt();
    void playerNamePrompt();
    void hiddenWindowDoesNotTick();
    void gameAsThePlayerSeesIt_data();
    void gameAsThePlayerSeesIt();
    void answerBoxEmptiedWhenShownAgain();
    void dialogsAbandonTheGame_data();
    void dialogsAbandonTheGame();
    void answerTooLongIsReported();
    void gridShownAsDrawnAndRepaintedOnlyWhenChanged_data();
    void gridShownAsDrawnAndRepaintedOnlyWhenChanged();
    void outOfRangeSettingsLaidOut();
    void statusPanelStaysInsideTheWindow_data();
    void statusPanelStaysInsideTheWindow();
    void welcomeTextsWholeOnTheDefaultGrid();
    void keys_data();
    void keys();
    void exitEndsTheModalShowing();

private:
    std::unique_ptr<TForm2> MakeWindow(const QString& settingsFile = QString());
    // Shows the window and answers the name prompt with the first tick.
    std::unique_ptr<TForm2> ShownWindow(const QString& settingsFile = QString());
    // F2 at the start moment, and ticks until the answer is awaited; gives the cubes that were
    // shown.
    QList<QPoint> PlayUntilTheAnswer(TForm2& window);
    QStringList HistoryLines() const;
    QString Status(const TForm2& window) const { return window.Label2->text(); }

    GameFiles Files() const {
        return {dir_->filePath(QStringLiteral("Программа.ini")).toStdString(),
                dir_->filePath(QStringLiteral("История.txt")).toStdString()};
    }

    std::unique_ptr<QTemporaryDir> dir_;
    // Made with the window; it outlives it, as at start-up.
    std::unique_ptr<Game> game_;
    DateTime now_ = 0;
    QString nameAnswer_;
    int namePrompts_ = 0;
    QStringList errors_;
};

void GameWindowTest::initTestCase() {
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    SetRetryPause([](int) {});
    SetNowSource([this] { return now_; });
    SetErrorBoxSink([this](const QString& text) { errors_.append(text); });
}

void GameWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    now_ = StartMoment();
    nameAnswer_ = QStringLiteral("Аня");
    namePrompts_ = 0;
    errors_.clear();
}

void GameWindowTest::cleanup() {
    game_.reset();
    dir_.reset();
}

std::unique_ptr<TForm2> GameWindowTest::MakeWindow(const QString& settingsFile) {
    if (!settingsFile.isNull()) {
        WriteBytes(dir_->filePath(QStringLiteral("Программа.ini")),
                   QByteArray::fromStdString(ToCp1251(settingsFile)));
    }
    game_ = std::make_unique<Game>(Files(), 77);
    auto window = std::make_unique<TForm2>(*game_);
    window->Timer1->stop();  // the tests tick themselves
    window->SetNamePrompt([this, timer = window->Timer1] {
        ++namePrompts_;
        // The play timer stands still while the prompt is up.
        if (timer->isActive()) {
            errors_.append(QStringLiteral("timer running during the prompt"));
        }
        return nameAnswer_;
    });
    return window;
}

std::unique_ptr<TForm2> GameWindowTest::ShownWindow(const QString& settingsFile) {
    auto window = MakeWindow(settingsFile);
    window->show();
    window->Timer1Timer();
    window->Timer1->stop();
    return window;
}

QList<QPoint> GameWindowTest::PlayUntilTheAnswer(TForm2& window) {
    const DateTime start = now_;
    window.N2Click();
    window.Timer1Timer();
    const QList<QPoint> cubes = CubesShown(window.Label1->image());
    now_ = After(start, game_->settings().tim);
    window.Timer1Timer();
    return cubes;
}

QStringList GameWindowTest::HistoryLines() const {
    return CrLfLines(dir_->filePath(QStringLiteral("История.txt"))).value_or(QStringList{"<torn>"});
}

void GameWindowTest::creation_data() {
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("errorBoxes");

    QTest::newRow("no file, 7 x 5") << QString() << 7 << 5 << 0;
    QTest::newRow("5 x 5") << QStringLiteral("dlinax=5\r\ndlinay=5\r\n") << 5 << 5 << 0;
    QTest::newRow("10 x 10") << QStringLiteral("dlinax=10\r\ndlinay=10\r\n") << 10 << 10 << 0;
    QTest::newRow("width too long to convert")
        << QStringLiteral("dlinax=12345678901234567890\r\ndlinay=6\r\n") << 7 << 6 << 1;
}

// Laid out for the grid of the settings file.
void GameWindowTest::creation() {
    QFETCH(QString, settingsFile);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, errorBoxes);
    const GameLayout layout = ComputeLayout({columns, rows});

    const auto window = MakeWindow(settingsFile);
    window->show();

    QCOMPARE(window->windowTitle(), QStringLiteral("Сочтилка"));
    QCOMPARE(window->Label1->geometry(), layout.grid);
    QCOMPARE(window->Label1->image().size(), layout.grid.size());
    QVERIFY(IsBlank(window->Label1->image()));
    QCOMPARE(window->clientArea()->size(), layout.clientArea);
    QCOMPARE(window->Label2->pos(), layout.status);
    QCOMPARE(window->Label3->pos(), layout.hints);
    QCOMPARE(window->Label4->pos(), layout.question);
    QCOMPARE(window->Edit1->geometry(), layout.answerBox);
    QCOMPARE(window->Button1->geometry(), layout.checkButton);
    QCOMPARE(window->Label2->text(), QStringLiteral("Нет имени игрока!"));
    QCOMPARE(window->Label3->text(), QString());
    QVERIFY(window->Edit1->isHidden() && window->Button1->isHidden() && window->Label4->isHidden());
    QCOMPARE(game_->cycle().stateWord(), QStringLiteral("0"));
    QCOMPARE(errors_.size(), errorBoxes);
    QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("Программа.ini"))));
    QCOMPARE(HistoryLines(), QStringList{});  // made, still empty
    QVERIFY(window->Timer1->interval() == 100);
}

// The prompt comes once, with the timer standing still; the welcome screen and its texts follow.
void GameWindowTest::welcomeShownAfterTheNamePrompt() {
    const auto window = MakeWindow();
    window->show();

    window->Timer1Timer();
    QVERIFY(window->Timer1->isActive());
    window->Timer1->stop();
    now_ = After(now_, 100);
    window->Timer1Timer();

    QCOMPARE(namePrompts_, 1);
    QCOMPARE(Status(*window), QStringLiteral("Аня!\nВыберите действие!"));
    QCOMPARE(window->Label3->text(), QStringLiteral("F2 - новая игра\nF5 - параметры игры"));
    QVERIFY(CountOf(window->Label1->image(), kLime) > 0);  // the welcome screen's title
    QVERIFY(errors_.isEmpty());
}

// The program's own prompt, typed into and confirmed with Enter.
void GameWindowTest::playerNamePrompt() {
    game_ = std::make_unique<Game>(Files(), 77);
    auto window = std::make_unique<TForm2>(*game_);
    window->show();
    bool timerStopped = false;
    QString caption;
    QTimer::singleShot(0, this, [&] {
        QWidget* prompt = QApplication::activeModalWidget();
        QVERIFY(prompt != nullptr);
        timerStopped = !window->Timer1->isActive();
        caption = prompt->windowTitle();
        auto* field = prompt->findChild<QLineEdit*>();
        QVERIFY(field != nullptr);
        TypeText(field, QStringLiteral("аня"));
        QTest::keyClick(field, Qt::Key_Return);
    });

    window->Timer1Timer();

    QVERIFY(timerStopped);
    QVERIFY(window->Timer1->isActive());
    window->Timer1->stop();
    QCOMPARE(caption, QStringLiteral("Ввод имени"));
    QCOMPARE(game_->cycle().playerName(), QStringLiteral("Аня"));
    QCOMPARE(HistoryLines().first(), QStringLiteral("Аня :> 05.03.2024 14:07:09"));
}

void GameWindowTest::hiddenWindowDoesNotTick() {
    const auto window = MakeWindow();
    window->Timer1Timer();
    window->N2Click();
    window->Timer1Timer();

    QCOMPARE(namePrompts_, 0);
    QCOMPARE(Status(*window), QStringLiteral("Нет имени игрока!"));
    QVERIFY(IsBlank(window->Label1->image()));
}

void GameWindowTest::gameAsThePlayerSeesIt_data() {
    QTest::addColumn<bool>("win");
    QTest::newRow("win") << true;
    QTest::newRow("loss") << false;
}

// What the grid, the status line and the answer panel show from the command to the verdict.
void GameWindowTest::gameAsThePlayerSeesIt() {
    QFETCH(bool, win);
    const auto window = ShownWindow(QStringLiteral("legko=1\r\n"));
    const GameSettings& settings = game_->settings();
    const DateTime start = now_;

    window->N2Click();
    QVERIFY(IsBlank(window->Label1->image()));
    window->Timer1Timer();
    const QList<QPoint> cubes = CubesShown(window->Label1->image());
    QCOMPARE(cubes.size(), settings.dlinax * settings.dlinay);
    QCOMPARE(Status(*window), QStringLiteral("Аня!\nСосчитайте кубики! 05 сек..."));
    QVERIFY(window->Edit1->isHidden() && window->Button1->isHidden() && window->Label4->isHidden());

    now_ = After(start, settings.tim);
    window->Timer1Timer();
    QVERIFY(IsBlank(window->Label1->image()));
    QVERIFY(window->Edit1->isVisible() && window->Button1->isVisible() &&
            window->Label4->isVisible());
    QCOMPARE(window->Edit1->text(), QString());
    QCOMPARE(window->focusWidget(), window->Edit1);

    window->Edit1->setText(win ? QString::number(cubes.size()) : QStringLiteral("1"));
    const DateTime checked = now_;
    window->Button1Click();
    QCOMPARE(game_->cycle().stateWord(), QStringLiteral("решение"));
    QVERIFY(window->Edit1->isHidden() && window->Button1->isHidden() && window->Label4->isHidden());
    // Numbered down each column, column after column.
    const QImage grid = window->Label1->image();
    QCOMPARE(CubesShown(grid), cubes);
    QImage expected = MakeGridImage(grid.size());
    for (int k = 0; k < cubes.size(); ++k) {
        DrawCube(expected, cubes[k].x(), cubes[k].y(), QString::number(k + 1));
        QCOMPARE(Cell(grid, cubes[k]), Cell(expected, cubes[k]));
        QVERIFY(CountOf(Cell(grid, cubes[k]), kYellow) > 0);
    }

    now_ = After(checked, 3001);
    window->Timer1Timer();
    if (win) {
        QCOMPARE(Status(*window), QStringLiteral("Аня!\nСосчитали верно! УРА!"));
        QCOMPARE(window->Label1->image().pixelColor(6, 1), kLime);
    } else {
        QCOMPARE(Status(*window), QStringLiteral("Аня!\nВы проиграли!"));
        QCOMPARE(window->Label1->image().pixelColor(6, 1), kRed);
    }
    // The verdict is written over the numbered cubes, which stay visible below it.
    for (const QPoint& cube : cubes) {
        if (cube.y() >= 2) {
            QCOMPARE(Cell(window->Label1->image(), cube), Cell(expected, cube));
        }
    }
    QVERIFY(errors_.isEmpty());
}

// A new game leaves the panel up with what was typed; when the answer is awaited again the box is
// empty and has the focus.
void GameWindowTest::answerBoxEmptiedWhenShownAgain() {
    const auto window = ShownWindow(QStringLiteral("legko=1\r\n"));
    PlayUntilTheAnswer(*window);
    window->Edit1->setText(QStringLiteral("35"));
    const DateTime restart = now_;

    window->N2Click();
    QVERIFY(window->Edit1->isVisible());
    QVERIFY(IsBlank(window->Label1->image()));
    QCOMPARE(window->Edit1->text(), QStringLiteral("35"));

    now_ = After(restart, game_->settings().tim);
    window->Edit1->clearFocus();
    window->Timer1Timer();
    QCOMPARE(window->Edit1->text(), QString());
    QCOMPARE(window->focusWidget(), window->Edit1);
}

void GameWindowTest::dialogsAbandonTheGame_data() {
    QTest::addColumn<bool>("settingsCommand");  // F5, or else F1
    QTest::addColumn<bool>("duringAnswer");
    QTest::addColumn<int>("columnsAfter");
    QTest::addColumn<int>("rowsAfter");

    QTest::newRow("F5 during the countdown") << true << false << 10 << 9;
    QTest::newRow("F5 while the answer is awaited") << true << true << 10 << 9;
    QTest::newRow("F1 during the countdown") << false << false << 7 << 5;
    QTest::newRow("F1 while the answer is awaited") << false << true << 7 << 5;
}

// The dialogs change the settings in place; the window lays itself out anew after F5 only.
void GameWindowTest::dialogsAbandonTheGame() {
    QFETCH(bool, settingsCommand);
    QFETCH(bool, duringAnswer);
    QFETCH(int, columnsAfter);
    QFETCH(int, rowsAfter);
    const GameLayout layoutAfter = ComputeLayout({columnsAfter, rowsAfter});
    const auto window = ShownWindow(QStringLiteral("legko=1\r\n"));
    QDialog settingsDialog;
    QDialog helpDialog;
    window->SetDialogs(&settingsDialog, &helpDialog);
    if (duringAnswer) {
        PlayUntilTheAnswer(*window);
    } else {
        window->N2Click();
        window->Timer1Timer();
    }
    QVERIFY(!IsBlank(window->Label1->image()) || duringAnswer);

    QDialog* shown = nullptr;
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        GameSettings changed = game_->settings();
        changed.dlinax = 10;
        changed.dlinay = 9;
        game_->ApplySettings(changed);
        if (shown != nullptr) {
            shown->reject();
        }
    });
    if (settingsCommand) {
        window->N5Click();
    } else {
        window->N16Click();
    }

    QCOMPARE(shown, settingsCommand ? &settingsDialog : &helpDialog);
    QCOMPARE(game_->cycle().stateWord(), QStringLiteral("0"));
    QCOMPARE(window->Label1->image().size(), layoutAfter.grid.size());
    QCOMPARE(window->clientArea()->size(), layoutAfter.clientArea);
    QVERIFY(IsBlank(window->Label1->image()));
    QCOMPARE(window->Edit1->isVisible(), duringAnswer);
    window->Timer1Timer();
    QCOMPARE(Status(*window), QStringLiteral("Аня!\nВыберите действие!"));
}

// The cubes are numbered, the error is shown in a box and the panel stays up.
void GameWindowTest::answerTooLongIsReported() {
    const auto window = ShownWindow(QStringLiteral("legko=1\r\n"));
    const QList<QPoint> cubes = PlayUntilTheAnswer(*window);
    window->Edit1->setText(QStringLiteral("99999999999999999999"));

    window->Button1Click();

    QCOMPARE(errors_.size(), 1);
    QCOMPARE(game_->cycle().stateWord(), QStringLiteral("ответ"));
    QVERIFY(window->Edit1->isVisible());
    QCOMPARE(CubesShown(window->Label1->image()), cubes);  // already numbered
    QVERIFY(CountOf(Cell(window->Label1->image(), cubes.first()), kYellow) > 0);
}

void GameWindowTest::gridShownAsDrawnAndRepaintedOnlyWhenChanged_data() {
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<TickPicture>("tickPicture");

    const TickPicture welcome = [](QImage& grid, const Game&) {
        DrawWelcome(grid, ApplicationTitle());
    };
    const Setup newGame = [](TForm2& window) { window.N2Click(); };
    QTest::newRow("welcome") << QString() << Setup([](TForm2&) {}) << welcome;
    QTest::newRow("cubes, default grid") << QString() << newGame << TickPicture(DrawEveryCube);
    QTest::newRow("cubes, full 10 x 10") << QStringLiteral("dlinax=10\r\ndlinay=10\r\nlegko=1\r\n")
                                         << newGame << TickPicture(DrawEveryCube);
    QTest::newRow("loss over the numbered cubes")
        << QStringLiteral("legko=1\r\n") << Setup([this](TForm2& window) {
               PlayUntilTheAnswer(window);
               window.Edit1->setText(QStringLiteral("1"));
               window.Button1Click();
               now_ = After(now_, 3001);
           })
        << TickPicture([](QImage& grid, const Game& game) {
               const Outcome outcome{game.cycle().playerName(),
                                     int(FieldCubes(game.cycle().field()).size()), 1};
               DrawVerdict(grid, VerdictOn(outcome), outcome);
           });
    QTest::newRow("welcome again after the help window") << QString() << Setup([](TForm2& window) {
        window.Timer1Timer();  // the welcome screen drawn over itself, changing nothing
        window.Timer1Timer();
        window.N16Click();
    }) << welcome;
}

// The ticks skip drawings they know would change nothing; what the grid shows must still be, pixel
// for pixel, what drawing every tick in full gives, and the grid is repainted on the screen after
// exactly those ticks that changed its picture.
void GameWindowTest::gridShownAsDrawnAndRepaintedOnlyWhenChanged() {
    QFETCH(QString, settingsFile);
    QFETCH(Setup, setup);
    QFETCH(TickPicture, tickPicture);
    const auto window = ShownWindow(settingsFile);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    setup(*window);
    QCoreApplication::sendPostedEvents();
    PaintCounter counter(window->Label1);
    QImage expected = window->Label1->image();

    for (int tick = 0; tick < 6; ++tick) {
        const QImage before = expected;
        tickPicture(expected, *game_);
        window->Timer1Timer();
        QCoreApplication::sendPostedEvents();

        QCOMPARE(window->Label1->image(), expected);
        QCOMPARE(counter.paints > 0, expected != before);
        counter.paints = 0;
    }
    QVERIFY(errors_.isEmpty());
}

// Sizes and difficulty that only a hand-edited file can hold: the grid is laid out for sizes of
// 1 to 255 cells, and a difficulty below 1 shows a cube in every cell.
void GameWindowTest::outOfRangeSettingsLaidOut() {
    const auto window =
        ShownWindow(QStringLiteral("dlinax=0\r\ndlinay=300\r\nlegko=-4\r\ntim=1000\r\n"));
    QCOMPARE(game_->settings().dlinax, 0);
    QCOMPARE(window->Label1->image().size(), QSize(kCellSize, kCellSize * 255));
    QCOMPARE(window->clientArea()->size(), QSize(550, kCellSize * 255));

    QCOMPARE(PlayUntilTheAnswer(*window).size(), 255);
}

void GameWindowTest::statusPanelStaysInsideTheWindow_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    for (int columns = 5; columns <= 10; ++columns) {
        for (int rows = 5; rows <= 10; ++rows) {
            QTest::addRow("%d x %d", columns, rows) << columns << rows;
        }
    }
    for (int columns : {5, 10}) {
        for (int rows = 1; rows < 5; ++rows) {
            QTest::addRow("%d x %d, from a hand-edited file", columns, rows) << columns << rows;
        }
    }
}

// Every status line and hint, with the widest name and every verdict, at every grid size the
// settings dialog allows, and on grids too short to hold the answer panel beside them.
void GameWindowTest::statusPanelStaysInsideTheWindow() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    const auto window =
        MakeWindow(QStringLiteral("dlinax=%1\r\ndlinay=%2\r\nlegko=1\r\n").arg(columns).arg(rows));
    nameAnswer_ = WidestName(window->Label2->font());
    window->show();
    QCOMPARE(window->Label1->width(), kCellSize * columns);
    QVERIFY2(CutControl(*window).isEmpty(), qPrintable(CutControl(*window)));
    window->Timer1Timer();
    window->Timer1->stop();
    QVERIFY(window->Label2->text().startsWith(nameAnswer_));
    QVERIFY2(CutControl(*window).isEmpty(), qPrintable(CutControl(*window)));

    const int cubes = columns * rows;
    for (const Verdict& verdict : Verdicts()) {
        const DateTime start = now_;
        window->N2Click();
        window->Timer1Timer();
        QVERIFY2(CutControl(*window).isEmpty(), qPrintable(CutControl(*window)));
        now_ = After(start, game_->settings().tim);
        window->Timer1Timer();
        QVERIFY(window->Edit1->isVisible());
        QVERIFY2(CutControl(*window).isEmpty(), qPrintable(CutControl(*window)));
        window->Edit1->setText(WidestAnswerFor(verdict, cubes));
        window->Button1Click();
        window->Timer1Timer();
        QCOMPARE(game_->cycle().stateWord(), QStringLiteral("решение"));
        QVERIFY2(CutControl(*window).isEmpty(), qPrintable(CutControl(*window)));
        now_ = After(now_, 3001);
        window->Timer1Timer();
        QCOMPARE(game_->cycle().stateWord(), QString::fromUtf16(verdict.stateWord));
        QVERIFY2(CutControl(*window).isEmpty(), qPrintable(CutControl(*window)));
    }
    QVERIFY(errors_.isEmpty());
}

// A text cut at the grid's edge leaves its ink or its background there.
void GameWindowTest::welcomeTextsWholeOnTheDefaultGrid() {
    const auto window = ShownWindow();
    const QImage grid = window->Label1->image();
    QCOMPARE(grid.size(), ComputeLayout({7, 5}).grid.size());
    QVERIFY(CountOf(grid, kBlue) > 0 && CountOf(grid, kLime) > 0);
    QVERIFY(IsBlank(grid.copy(grid.width() - 3, 0, 3, grid.height())));
}

void GameWindowTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("answerAwaited");
    QTest::addColumn<QString>("stateAfter");
    QTest::addColumn<QString>("dialogShown");

    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << false << QStringLiteral("игра")
                        << QString();
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << false << QStringLiteral("0")
                        << QStringLiteral("settings");
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << false << QStringLiteral("0")
                        << QStringLiteral("help");
    QTest::newRow("Enter checks the answer") << int(Qt::Key_Return) << int(Qt::NoModifier) << true
                                             << QStringLiteral("решение") << QString();
    QTest::newRow("keypad Enter checks the answer")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << QStringLiteral("решение")
        << QString();
    QTest::newRow("Enter without the panel does nothing")
        << int(Qt::Key_Return) << int(Qt::NoModifier) << false << QStringLiteral("0") << QString();
}

void GameWindowTest::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, answerAwaited);
    QFETCH(QString, stateAfter);
    QFETCH(QString, dialogShown);
    const auto window = ShownWindow();
    QDialog settingsDialog;
    settingsDialog.setObjectName(QStringLiteral("settings"));
    QDialog helpDialog;
    helpDialog.setObjectName(QStringLiteral("help"));
    window->SetDialogs(&settingsDialog, &helpDialog);
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    if (answerAwaited) {
        PlayUntilTheAnswer(*window);
    }

    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window.get();
    const QWidget* shown = ModalWindowShownBy([&] {
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
    });

    QCOMPARE(game_->cycle().stateWord(), stateAfter);
    QCOMPARE(shown != nullptr ? shown->objectName() : QString(), dialogShown);
}

void GameWindowTest::exitEndsTheModalShowing() {
    const auto window = MakeWindow();
    int closedSignals = 0;
    connect(window.get(), &TForm2::Closed, this, [&] { ++closedSignals; });
    bool wasModal = false;
    QTimer::singleShot(0, this, [&] {
        wasModal = window->isVisible() && QApplication::activeModalWidget() == window.get();
        window->N14Click();
    });

    window->ShowModal();

    QVERIFY(wasModal);
    QVERIFY(!window->isVisible());
    QCOMPARE(closedSignals, 1);
}

QTEST_MAIN(GameWindowTest)
#include "tst_gamewindow.moc"
