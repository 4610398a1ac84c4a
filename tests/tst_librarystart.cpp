/*
 * Checks that one StartCommonLibrary() call sets up the author picture, the key state and a
 * polling watcher, and that a second call keeps that watcher; the tests depend on their order, as
 * the second reuses what the first started.
 */
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "windows/authorwindow.h"
#include "windows/keyboardstate.h"
#include "windows/keywatcher.h"
#include "windows/librarystart.h"

const QString kAuthorPicture = QStringLiteral(":/author.png");

class LibraryStartTest : public QObject {
    Q_OBJECT

private slots:
    void startsKeyStateAndWatcher() {
        QVERIFY(KeyWatcher == nullptr);
        StartCommonLibrary(kAuthorPicture);

        QVERIFY(KeyWatcher != nullptr);
        QVERIFY(KeyWatcher->PollTimer->isActive());
        const auto author = tFotoAutor::BuildAuthor();
        QVERIFY(author != nullptr);  // the picture handed over
        QCOMPARE(KeyWatcher->PollTimer->interval(), 10);

        QWidget window;
        QTest::keyPress(&window, Qt::Key_K);
        QVERIFY(IsKeyDown(Qt::Key_K));
        QTest::keyRelease(&window, Qt::Key_K);
        QVERIFY(!IsKeyDown(Qt::Key_K));
    }

    void startingAgainKeepsTheOneWatcher() {
        tFotoAutor* const first = KeyWatcher;
        StartCommonLibrary(kAuthorPicture);
        QCOMPARE(KeyWatcher, first);
        // Counting the application's children shows that no second watcher was made and left
        // behind.
        QCOMPARE(qApp->findChildren<tFotoAutor*>().size(), 1);
    }
};

QTEST_MAIN(LibraryStartTest)
#include "tst_librarystart.moc"
