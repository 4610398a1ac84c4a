#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "progress/progresschart.h"
#include "progress/progresstexts.h"
#include "progress/progresswindow.h"
#include "textfiles/cp1251.h"

// The window «Успехи» on a small history: its figures as a screen reader gets them, the keyboard.
class TestProgressWindow : public QObject {
    Q_OBJECT

private slots:
    void showsTheLastPlayerFirst();
    void listChoosesThePlayer();
    void saysWhenThereIsNothing();
    void aWindowOfItsOwn_data();
    void aWindowOfItsOwn();
    void countedWords_data();
    void countedWords();
};

namespace {

HistoryFigures FiguresOf(std::initializer_list<const char*> utf8Lines) {
    HistoryReader reader;
    for (const char* line : utf8Lines) {
        std::string bytes;
        Utf8ToCp1251(line, bytes);
        reader.Take(bytes);
    }
    return reader.figures();
}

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

QString AccessibleDescription(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

}  // namespace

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

void TestProgressWindow::saysWhenThereIsNothing() {
    for (const bool unread : {false, true}) {
        ProgressWindow window(HistoryFigures{}, unread);
        QCOMPARE(window.players->count(), 0);
        QCOMPARE(window.advice->text(), unread
                                            ? QStringLiteral("Историю игр не удалось прочитать.")
                                            : QStringLiteral("В истории пока нет ни одной игры."));
    }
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

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
