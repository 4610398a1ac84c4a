#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "progress/progresschart.h"
#include "progress/progresstexts.h"
#include "progress/progresswindow.h"
#include "tests/support/figuresof.h"
#include "tests/support/filebytes.h"
#include "tests/support/historystick.h"
#include "textfiles/cp1251.h"

Q_DECLARE_METATYPE(std::vector<HistorySource>)

// The window «Успехи» on a small history: its figures as a screen reader gets them, the keyboard.
class TestProgressWindow : public QObject {
    Q_OBJECT

private slots:
    void showsTheLastPlayerFirst();
    void listChoosesThePlayer();
    void chartHoldsItsTexts_data();
    void chartHoldsItsTexts();
    void saysWhenThereIsNothing();
    void savesWhereThePlayerPicks();
    void saysWhenItCannotSave();
    void showsManyHistories();
    void opensHistoriesFromTheKeyboard_data();
    void opensHistoriesFromTheKeyboard();
    void adviceTellsTheDisplayTime_data();
    void adviceTellsTheDisplayTime();
    void aWindowOfItsOwn_data();
    void aWindowOfItsOwn();
    void countedWords_data();
    void countedWords();
    void historiesNamedFromTheirSharedFolder_data();
    void historiesNamedFromTheirSharedFolder();
};

namespace {

const HistoryFigures kHistory = FiguresOf({
    "Петя :> 01.12.2026 10:00:00",
    "   Победа! Всего \"3\"",
    "   Поражение! Правильно 3, а не 2!",
    "Вася :> 14.12.2026 18:00:00",
    "   Победа! Всего \"5\"",
    "   Поражение! Правильно 7, а не 6!",
    "   Поражение! Правильно 7, а не 6!",
    "   Поражение! Правильно 7, а не 9!",
    "Вася :> 15.12.2026 20:31:05",
    "   Победа! Всего \"5\"",
    "   Победа! Всего \"7\"",
});

// Answers the file dialog that opens next with path, after what; the file name it offered goes
// to offered.
void AnswerFileDialog(const QString& path, QString* offered,
                      const std::function<void()>& what = {}) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        *offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->selectFile(path);
        if (what) {
            what();
        }
        // QFileDialog's own accept, which QDialog's makes public.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// The text of the next message box, which is closed as soon as it shows.
class MessageBoxWatch {
public:
    MessageBoxWatch() {
        look_.setInterval(0);
        QObject::connect(&look_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text_ = box->text();
                box->close();
                look_.stop();
            }
        });
        look_.start();
    }
    QString text() const { return text_; }

private:
    QTimer look_;
    QString text_;
};

HistoriesRead HistoriesIn(const QStringList& paths) {
    std::vector<std::string> native;
    for (const QString& path : paths) {
        native.push_back(path.toStdString());
    }
    return ReadHistoriesAt(native);
}

QString AccessibleDescription(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

}  // namespace

Q_DECLARE_METATYPE(HistoryFigures)

void TestProgressWindow::showsTheLastPlayerFirst() {
    ProgressWindow window(kHistory, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(window.players->count(), 2);
    QCOMPARE(window.players->item(0)->text(), QStringLiteral("Петя"));
    QCOMPARE(window.players->currentItem()->text(), QStringLiteral("Вася"));
    QCOMPARE(QApplication::focusWidget(), window.players);
    QCOMPARE(AccessibleDescription(window.chart),
             QStringLiteral("Вася: 3 победы из 6 игр\n"
                            "По числу кубиков:\n"
                            "5 кубиков: 2 победы из 2 игр (100%)\n"
                            "7 кубиков: 1 победа из 4 игр (25%), меньше: 2, больше: 1\n"
                            "По времени показа:\n"
                            "не записано: 3 победы из 6 игр (50%), меньше: 2, больше: 1\n"
                            "По запускам игры:\n"
                            "14.12.2026 18:00: 1 победа из 4 игр (25%)\n"
                            "15.12.2026 20:31: 2 победы из 2 игр (100%)\n"
                            "Совет появится после 8 игр, пока сыграно 6."));
    QCOMPARE(window.advice->text(), QStringLiteral("Совет появится после 8 игр, пока сыграно 6."));

    QTest::keyClick(window.players, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.chart);
    // The keys the chart leaves scroll it where the window is too small to show it whole.
    window.resize(window.players->width() + 100, 150);
    QTRY_COMPARE(window.height(), 150);
    QCOMPARE(window.chart->y(), 0);
    QTest::keyClick(window.chart, Qt::Key_Down);
    QVERIFY(window.chart->y() < 0);

    QTest::keyClick(window.chart, Qt::Key_Escape);
    QTRY_VERIFY(!window.isVisible());
}

void TestProgressWindow::listChoosesThePlayer() {
    ProgressWindow window(kHistory, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.players, Qt::Key_Up);
    QCOMPARE(window.players->currentItem()->text(), QStringLiteral("Петя"));
    QVERIFY(AccessibleDescription(window.chart)
                .startsWith(QStringLiteral("Петя: 1 победа из 2 игр\nПо числу кубиков:\n"
                                           "3 кубика: 1 победа из 2 игр (50%), меньше: 1\n")));
    QCOMPARE(window.chart->accessibleName(), QStringLiteral("Петя: 1 победа из 2 игр"));
}

void TestProgressWindow::chartHoldsItsTexts_data() {
    QTest::addColumn<HistoryFigures>("figures");
    QTest::newRow("a player with games") << kHistory;
    // No rows to widen the chart: its headings and legend alone.
    QTest::newRow("a player without a game") << FiguresOf({"Ира :> 01.12.2026 10:00:00"});
}

// A text cut at the chart's right edge leaves its ink in the margin there.
void TestProgressWindow::chartHoldsItsTexts() {
    QFETCH(HistoryFigures, figures);
    ProgressWindow window(figures, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage chart = window.chart->grab().toImage();
    const QImage margin = chart.copy(chart.width() - 4, 0, 4, chart.height());
    for (int y = 0; y < margin.height(); ++y) {
        for (int x = 0; x < margin.width(); ++x) {
            QVERIFY2(margin.pixelColor(x, y) == Qt::white,
                     qPrintable(QStringLiteral("ink at %1, %2").arg(chart.width() - 4 + x).arg(y)));
        }
    }
}

void TestProgressWindow::saysWhenThereIsNothing() {
    for (const bool unread : {false, true}) {
        ProgressWindow window(HistoryFigures{}, unread);
        QCOMPARE(window.players->count(), 0);
        QVERIFY(!window.saveTable->isEnabled());
        QVERIFY(!window.saveReport->isEnabled());
        QCOMPARE(window.advice->text(), unread
                                            ? QStringLiteral("Историю игр не удалось прочитать.")
                                            : QStringLiteral("В истории пока нет ни одной игры."));
    }
}

void TestProgressWindow::savesWhereThePlayerPicks() {
    ProgressWindow window(kHistory, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.saveTable->isEnabled());
    QVERIFY(window.saveReport->isEnabled());
    QTemporaryDir folder;
    QString offered;

    // A name typed without its ending gets it.
    AnswerFileDialog(folder.filePath(QStringLiteral("успехи")), &offered);
    window.saveTable->click();
    QCOMPARE(offered, QStringLiteral("Успехи.xlsx"));
    QVERIFY(ReadBytes(folder.filePath(QStringLiteral("успехи.xlsx"))).startsWith("PK\x03\x04"));

    // The report is the chosen player's.
    AnswerFileDialog(folder.filePath(QStringLiteral("отчёт.pdf")), &offered);
    window.saveReport->click();
    QCOMPARE(offered, QStringLiteral("Успехи — Вася.pdf"));
    const QString report = folder.filePath(QStringLiteral("отчёт.pdf"));
    QVERIFY(ReadBytes(report).startsWith("%PDF-"));
#ifndef Q_OS_WIN
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {report, QStringLiteral("-")});
    text.waitForFinished(-1);
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput())
                .simplified()
                .contains(QStringLiteral("Вася Игры с 14.12.2026 по 15.12.2026")));
#endif

    // The next dialog opens where the last file went; cancelled, it saves nothing.
    QTimer::singleShot(0, [&folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        dialog->reject();
    });
    window.saveTable->click();
    QCOMPARE(Entries(folder.path()),
             (QStringList{QStringLiteral("отчёт.pdf"), QStringLiteral("успехи.xlsx")}));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestProgressWindow::saysWhenItCannotSave() {
    ProgressWindow window(kHistory, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTemporaryDir folder;
    const QString gone = folder.filePath(QStringLiteral("флешка"));
    QVERIFY(QDir().mkpath(gone));
    for (QPushButton* button : {window.saveTable, window.saveReport}) {
        QString offered;
        const QString path = gone + QStringLiteral("/успехи");
        // The folder goes (a stick pulled out) after the file was chosen in it.
        AnswerFileDialog(path, &offered, [&] { QDir(gone).removeRecursively(); });
        const MessageBoxWatch box;
        button->click();
        const QString what =
            button == window.saveTable ? QStringLiteral("Таблицу") : QStringLiteral("Отчёт");
        const QString suffix =
            button == window.saveTable ? QStringLiteral(".xlsx") : QStringLiteral(".pdf");
        QCOMPARE(box.text(), QStringLiteral("%1 не удалось сохранить в «%2».")
                                 .arg(what, QDir::toNativeSeparators(path + suffix)));
        QVERIFY(QDir().mkpath(gone));
    }
}

void TestProgressWindow::showsManyHistories() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    historystick::Make(folder.path());
    ProgressWindow window(HistoriesIn({folder.path()}));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList players;
    for (int i = 0; i < window.players->count(); ++i) {
        players << window.players->item(i)->text();
    }
    QCOMPARE(players, (QStringList{QStringLiteral("маша"), QStringLiteral("Петя"),
                                   QStringLiteral("Игрок"), QStringLiteral("Вася")}));
    // Петя played last, in the hand-edited history; his figures come from two computers, the
    // runs tell which, and the games of the history without a settings line have no known time.
    QCOMPARE(window.players->currentItem()->text(), QStringLiteral("Петя"));
    QCOMPARE(AccessibleDescription(window.chart),
             QStringLiteral("Петя: 2 победы из 3 игр\n"
                            "Другие написания: «петя»\n"
                            "Игры из историй: Класс-1/История.txt (1 игра), "
                            "ручная/История.txt (2 игры)\n"
                            "По числу кубиков:\n"
                            "4 кубика: 1 победа из 1 игры (100%)\n"
                            "6 кубиков: 1 победа из 1 игры (100%)\n"
                            "7 кубиков: 0 побед из 1 игры (0%), больше: 1\n"
                            "По времени показа:\n"
                            "не записано: 1 победа из 2 игр (50%), больше: 1\n"
                            "3000 мс: 1 победа из 1 игры (100%)\n"
                            "По запускам игры:\n"
                            "Класс-1/История.txt, 01.12.2026 11:00: 1 победа из 1 игры (100%)\n"
                            "ручная/История.txt, без даты: 1 победа из 1 игры (100%)\n"
                            "ручная/История.txt, 16.12.2026 08:00: 0 побед из 1 игры (0%)\n"
                            "Совет появится после 8 игр, пока сыграно 3."));
    QVERIFY(window.sources->isVisible());
    QCOMPARE(window.sources->text(),
             QStringLiteral("Прочитано историй: 3.\n"
                            "Класс-2/копия/История.txt — копия Класс-1/История.txt, учтена один "
                            "раз.\n"
                            "старое/история.txt — копия Класс-1/История.txt, учтена один раз."));
    // Nothing of the window is cut off at its edges.
    QVERIFY(window.sources->geometry().bottom() < window.height());
    QVERIFY(window.sources->geometry().right() < window.width());
}

void TestProgressWindow::opensHistoriesFromTheKeyboard_data() {
    QTest::addColumn<int>("choice");      // the menu's entry, from the top
    QTest::addColumn<QString>("chosen");  // in the stick
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<QString>("sources");

    QTest::newRow("a file") << 1 << QStringLiteral("ручная/История.txt")
                            << QStringList{QStringLiteral("Игрок"), QStringLiteral("Петя"),
                                           QStringLiteral("Вася")}
                            << QStringLiteral("Прочитано историй: 1.");
    QTest::newRow("a folder and its subfolders")
        << 2 << QStringLiteral("Класс-2")
        << QStringList{QStringLiteral("Игрок"), QStringLiteral("маша"), QStringLiteral("Петя")}
        << QStringLiteral("Прочитано историй: 2.");
}

void TestProgressWindow::opensHistoriesFromTheKeyboard() {
#ifdef Q_OS_WIN
    QSKIP(
        "Windows gives its own chooser; Qt's, which is all a test can drive offscreen, stops "
        "under wine in its folder model");
#endif
    QFETCH(int, choice);
    QFETCH(QString, chosen);
    QFETCH(QStringList, players);
    QFETCH(QString, sources);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    historystick::Make(folder.path());
    const QFileInfo wanted(historystick::In(folder.path(), qPrintable(chosen)));

    ProgressWindow window(kHistory, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!window.sources->isVisible());
    QTest::keyClick(window.players, Qt::Key_Tab);
    QTest::keyClick(window.chart, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.open);

    // The menu and the chooser each wait in a loop of their own: each is handled when it shows.
    QTimer menuWatch;
    connect(&menuWatch, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuWatch.stop();
            for (int i = 0; i < choice; ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QTimer chooserWatch;
    connect(&chooserWatch, &QTimer::timeout, [&] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            chooserWatch.stop();
            chooser->setDirectory(wanted.path());
            chooser->selectFile(wanted.fileName());
            // As its button does: Qt's own chooser, whose keys are Qt's to test.
            QMetaObject::invokeMethod(chooser, "accept");
        }
    });
    menuWatch.start(10);
    chooserWatch.start(10);
    QTest::keyClick(window.open, Qt::Key_Space);
    QTRY_VERIFY(!menuWatch.isActive() && !chooserWatch.isActive());

    QStringList shown;
    for (int i = 0; i < window.players->count(); ++i) {
        shown << window.players->item(i)->text();
    }
    QCOMPARE(shown, players);
    QCOMPARE(window.sources->text(), sources);
    QVERIFY(window.sources->isVisible());
    // The list has the focus when the window is active again (offscreen, nothing activates it
    // once the chooser has gone).
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.players);
}

void TestProgressWindow::adviceTellsTheDisplayTime_data() {
    QTest::addColumn<QByteArray>("settings");  // the history's settings line, if any
    QTest::addColumn<QString>("time");         // as the advice gives it

    QTest::newRow("known") << QByteArray(
                                  "   Параметры: dlinax = 7; dlinay = 5; tim = 3000; legko = 3")
                           << QStringLiteral("время показа 3000 мс");
    QTest::newRow("not in the history") << QByteArray() << QStringLiteral("время показа прежнее");
}

void TestProgressWindow::adviceTellsTheDisplayTime() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, time);
    HistoryReader reader;
    std::vector<std::string> lines{"Вася :> 15.12.2026 20:31:05"};
    if (!settings.isEmpty()) {
        lines.push_back(settings.toStdString());
    }
    // Won up to 6 cubes, lost above: a field of about five cubes is advised.
    for (int cubes = 1; cubes <= 12; ++cubes) {
        const std::string verdict =
            cubes <= 6 ? "   Победа! Всего \"" + std::to_string(cubes) + "\""
                       : "   Поражение! Правильно " + std::to_string(cubes) + ", а не 1!";
        lines.push_back(verdict);
        lines.push_back(verdict);
    }
    for (const std::string& line : lines) {
        std::string bytes;
        Utf8ToCp1251(line, bytes);
        reader.Take(bytes);
    }
    ProgressWindow window(std::move(reader).Finish(), false);
    QVERIFY2(window.advice->text().contains(QStringLiteral("Совет для 3 побед из 4: поле ")),
             qPrintable(window.advice->text()));
    QVERIFY2(window.advice->text().contains(time + QStringLiteral(", уровень сложности")),
             qPrintable(window.advice->text()));
}

void TestProgressWindow::aWindowOfItsOwn_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// Not a dialog that belongs to some other window: one that a task bar shows and minimises, with
// the keys that close such a window.
void TestProgressWindow::aWindowOfItsOwn() {
    QFETCH(QKeySequence, keys);
    ProgressWindow window(kHistory, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowType(), Qt::Window);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(window.windowHandle()->transientParent(), nullptr);

    QTest::keySequence(window.players, keys);
    QTRY_VERIFY(!window.isVisible());
}

void TestProgressWindow::countedWords_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("words");
    for (const auto& [number, words] : {std::pair{0, u"0 побед"},
                                        {1, u"1 победа"},
                                        {2, u"2 победы"},
                                        {4, u"4 победы"},
                                        {5, u"5 побед"},
                                        {11, u"11 побед"},
                                        {12, u"12 побед"},
                                        {21, u"21 победа"},
                                        {22, u"22 победы"},
                                        {111, u"111 побед"},
                                        {101, u"101 победа"}}) {
        QTest::addRow("%d", number) << number << QString::fromUtf16(words);
    }
}

void TestProgressWindow::countedWords() {
    QFETCH(int, number);
    QFETCH(QString, words);
    QCOMPARE(CountedWord(number, u"победа", u"победы", u"побед"), words);
}

void TestProgressWindow::historiesNamedFromTheirSharedFolder_data() {
    using Outcome = HistorySource::Outcome;
    QTest::addColumn<std::vector<HistorySource>>("sources");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("a stick, with a copy elsewhere")
        << std::vector<HistorySource>{{"/media/стик/5А/История.txt", Outcome::Counted, 0},
                                      {"/media/стик/5Б/История.txt", Outcome::Counted, 0},
                                      {"/home/учитель/История.txt", Outcome::Copy, 0}}
        << QStringList{"5А/История.txt", "5Б/История.txt", "/home/учитель/История.txt"};
    QTest::newRow("no folder shared")
        << std::vector<HistorySource>{{"/a/История.txt", Outcome::Counted, 0},
                                      {"/b/История.txt", Outcome::Counted, 0}}
        << QStringList{"/a/История.txt", "/b/История.txt"};
    QTest::newRow("Windows paths")
        << std::vector<HistorySource>{{"E:\\5А\\История.txt", Outcome::Counted, 0},
                                      {"E:\\5Б\\История.txt", Outcome::Counted, 0},
                                      {"\\\\школа\\общая\\История.txt", Outcome::Unread, 0}}
        << QStringList{"5А/История.txt", "5Б/История.txt", "\\\\школа\\общая\\История.txt"};
}

// Outside the folder they share, a path is given whole, its root and all.
void TestProgressWindow::historiesNamedFromTheirSharedFolder() {
    QFETCH(std::vector<HistorySource>, sources);
    QFETCH(QStringList, labels);
    HistoryFigures figures;
    figures.sources = sources;
    QStringList got;
    for (const QString& label : SourceLabels(figures)) {
        got << label;
    }
    QCOMPARE(got, labels);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
