#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "app/helpwindow.h"
#include "app/rightsholder.h"
#include "windows/apptitle.h"
#include "windows/librarystart.h"

namespace {

QStringList MemoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        lines.append(block.text());
    }
    return lines;
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetApplicationTitle(QStringLiteral("Сочтилка")); }

    void captionNamesTheProgram() {
        TForm4 window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Справка по программе \"Сочтилка\""));
    }

    void memoHoldsSixteenLines_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");  // null: our own wording, which must not be empty
        QTest::newRow("1") << 1 << QStringLiteral("Игра \"Сочтилка\"");
        QTest::newRow("2") << 2 << QString("");
        QTest::newRow("3") << 3 << QStringLiteral("Цель игры:");
        QTest::newRow("4 goal") << 4 << QString();
        QTest::newRow("5") << 5 << QString("");
        QTest::newRow("6") << 6 << QStringLiteral("Правила игры:");
        QTest::newRow("7 rules") << 7 << QString();
        QTest::newRow("8") << 8 << QString("");
        QTest::newRow("9 maker") << 9 << QString();
        // The holder that --version names, as LICENSE does (tst_commandline).
        QTest::newRow("10 rights holder")
            << 10 << QStringLiteral("© %1 %2").arg(kCopyrightYears, kRightsHolder);
        QTest::newRow("11 mail") << 11 << QString();
        QTest::newRow("12 site") << 12 << QString();
        QTest::newRow("13") << 13 << QString("");
        QTest::newRow("14") << 14 << QStringLiteral("Свойства этой программы:");
        QTest::newRow("15") << 15 << QStringLiteral("Дата создания: 23.11.2013");
        QTest::newRow("16") << 16 << QStringLiteral("Дата изменения: 23.11.2013");
    }

    void memoHoldsSixteenLines() {
        QFETCH(int, line);
        QFETCH(QString, text);
        TForm4 window;
        const QStringList lines = MemoLines(*window.Memo1);
        QCOMPARE(lines.size(), 16);
        if (text.isNull()) {
            QVERIFY(!lines[line - 1].trimmed().isEmpty());
        } else {
            QCOMPARE(lines[line - 1], text);
        }
    }

    void memoIsReadOnly() {
        TForm4 window;
        window.show();
        const QString before = window.Memo1->toPlainText();
        QTest::keyClicks(window.Memo1, QStringLiteral("abc"));
        QTest::keyClick(window.Memo1, Qt::Key_Backspace);
        QCOMPARE(window.Memo1->toPlainText(), before);
    }

    void memoHasTheFocusOnEveryOpening() {
        TForm4 window;
        for (int opening = 1; opening <= 2; ++opening) {
            window.show();
            // The widget that holds the focus whenever the window is active.
            QVERIFY2(window.focusWidget() == window.Memo1, qPrintable(QString::number(opening)));
            window.Button1->setFocus();
            QCOMPARE(window.focusWidget(), window.Button1);
            window.hide();
        }
    }

    void pictureAndHint() {
        TForm4 window;
        QCOMPARE(window.Image1->pixmap().size(), QSize(80, 100));
        QCOMPARE(window.Button1->toolTip(), QStringLiteral("То же самое, что и кнопка \"OK\""));
        QCOMPARE(window.Button1->toolTipDuration(), HintDisplayTime());
    }

    // All sixteen lines, wrapped, fit the memo: nothing is left below for the scroll bar.
    void memoShowsEveryLineWithoutScrolling() {
        TForm4 window;
        window.show();
        QCOMPARE(window.Memo1->verticalScrollBar()->maximum(), 0);
        int wrappedLines = 0;
        for (QTextBlock block = window.Memo1->document()->begin(); block.isValid();
             block = block.next()) {
            wrappedLines += block.layout()->lineCount();
        }
        QVERIFY(wrappedLines >= 16);
        QVERIFY(wrappedLines * window.Memo1->fontMetrics().lineSpacing() <=
                window.Memo1->viewport()->height());
    }

    // The window shows through the picture's background; the drawing itself stays as it is.
    void pictureIsTransparent() {
        TForm4 window;
        window.show();
        const QImage picture(QStringLiteral(":/help.png"));
        const QColor background = picture.pixelColor(0, picture.height() - 1);
        const QImage shown = window.grab().toImage();
        const QPoint origin = window.Image1->pos();
        int showingThrough = 0;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor onScreen = shown.pixelColor(origin + QPoint(x, y));
                if (picture.pixelColor(x, y) == background) {
                    showingThrough += onScreen == window.palette().color(QPalette::Window) ? 1 : 0;
                } else {
                    drawn += onScreen == picture.pixelColor(x, y) ? 1 : 0;
                }
            }
        }
        QVERIFY(window.palette().color(QPalette::Window) != background);
        QVERIFY(showingThrough > 0);
        QCOMPARE(showingThrough + drawn, picture.width() * picture.height());
    }

    void onlyTheButtonAndTheCloseBoxClose_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Понятно!") << "button" << true;
        QTest::newRow("close box") << "close" << true;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Enter in the memo") << "enter" << false;
        QTest::newRow("Enter on Понятно!") << "enter on button" << true;
    }

    void onlyTheButtonAndTheCloseBoxClose() {
        QFETCH(QString, action);
        QFETCH(bool, closes);
        TForm4 window;
        bool shownModally = false;
        bool openAfterAction = false;
        QTimer::singleShot(0, [&] {
            shownModally = QApplication::activeModalWidget() == &window;
            if (action == "button") {
                window.Button1->click();
            } else if (action == "close") {
                window.close();
            } else if (action == "enter on button") {
                window.Button1->setFocus();
                QTest::keyClick(window.Button1, Qt::Key_Return);
            } else {
                QTest::keyClick(window.Memo1, action == "escape" ? Qt::Key_Escape : Qt::Key_Return);
            }
            openAfterAction = window.isVisible();
            if (openAfterAction) {
                window.done(QDialog::Rejected);
            }
        });
        window.exec();
        QVERIFY(shownModally);
        QCOMPARE(openAfterAction, !closes);
    }
};

QTEST_MAIN(HelpWindowTest)
#include "tst_helpwindow.moc"
