/*
 * Checks that Program builds its windows in two stages. The constructor makes the splash and
 * writes the two files, while the game window, the settings and the help come later, either
 * through MakeLaterWindows() or when the splash hands over. Each test has its own Program in its
 * own temporary folder, declared after the folder so that it is destroyed before the folder is
 * removed.
 */
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/startup.h"
#include "tests/support/modalwindow.h"
#include "textfiles/textfiles.h"
#include "windows/apptitle.h"

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsAreMadeAndWired();
    void splashMakesTheGameWindowWhenHandingOver();
    void laterWindowsAreMadeOnce();
};

void StartupTest::initTestCase() {
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    SetRetryPause([](int) {});
}

void StartupTest::windowsAreMadeAndWired() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    Program windows(dir.path().toStdString(), 1);
    windows.MakeLaterWindows();

    QVERIFY(windows.game && windows.splash && windows.gameWindow && windows.settings &&
            windows.help);
    // The splash's timer already runs although none of the windows has been shown yet.
    QVERIFY(windows.splash->Timer1->isActive());
    QCOMPARE(windows.splash->Timer1->interval(), 3000);
    for (QWidget* window :
         std::initializer_list<QWidget*>{windows.splash.get(), windows.gameWindow.get(),
                                         windows.settings.get(), windows.help.get()}) {
        QVERIFY(!window->isVisible());
    }
    // entryList() sorts by name by default, which fixes the order expected here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("История.txt"), QStringLiteral("Программа.ini")}));

    // The game window opens the two dialogs made after it.
    TForm2& game = *windows.gameWindow;
    // Stopped before the window is shown, so that a name prompt cannot open and be taken for the
    // dialog a click should bring up.
    game.Timer1->stop();
    game.show();
    QCOMPARE(ModalWindowShownBy([&] { game.N5Click(); }), windows.settings.get());
    QCOMPARE(ModalWindowShownBy([&] { game.N16Click(); }), windows.help.get());
}

// Nothing told the program that the splash was painted: its hand-over still finds the game window,
// wired to its dialogs.
void StartupTest::splashMakesTheGameWindowWhenHandingOver() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Program program(dir.path().toStdString(), 1);
    // Replaces the end callback with one that does nothing, so a request to end cannot interrupt
    // the test.
    program.splash->SetEndProgram([] {});
    // The files exist before the later windows do, so they do not depend on them.
    QVERIFY(!program.gameWindow && !program.settings && !program.help);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("История.txt"), QStringLiteral("Программа.ini")}));
    program.splash->show();

    // Both locals are captured by reference. That holds because the lambda runs inside
    // Timer1Timer(), before this function goes on.
    bool gameShownAlone = false;
    QList<QWidget*> dialogs;
    QTimer::singleShot(0, this, [&] {
        TForm2* game = program.gameWindow.get();
        QVERIFY(game != nullptr);
        game->Timer1->stop();  // no name prompt
        gameShownAlone = game->isVisible() && !program.splash->isVisible() &&
                         QApplication::activeModalWidget() == game;
        dialogs = {ModalWindowShownBy([game] { game->N5Click(); }),
                   ModalWindowShownBy([game] { game->N16Click(); })};
        // Closing the game ends its modal loop and lets Timer1Timer() below return.
        game->close();
    });
    program.splash->Timer1Timer();

    QVERIFY(gameShownAlone);
    QVERIFY(program.splash->gameShown());
    QCOMPARE(dialogs, (QList<QWidget*>{program.settings.get(), program.help.get()}));
}

void StartupTest::laterWindowsAreMadeOnce() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Program program(dir.path().toStdString(), 1);

    program.MakeLaterWindows();
    const QList<QWidget*> first = {program.gameWindow.get(), program.settings.get(),
                                   program.help.get()};
    program.MakeLaterWindows();

    // Without this check, two calls that made nothing would compare equal and pass.
    QVERIFY(!first.contains(nullptr));
    QCOMPARE(
        (QList<QWidget*>{program.gameWindow.get(), program.settings.get(), program.help.get()}),
        first);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
