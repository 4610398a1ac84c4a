#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/startup.h"
#include "textfiles/textfiles.h"
#include "windows/apptitle.h"

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsAreMadeAndWired();
};

void StartupTest::initTestCase() {
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    SetRetryPause([](int) {});
}

void StartupTest::windowsAreMadeAndWired() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const Program windows = CreateProgram(dir.path().toStdString(), 1);

    QVERIFY(windows.game && windows.splash && windows.gameWindow && windows.settings &&
            windows.help);
    QVERIFY(windows.splash->Timer1->isActive());
    QCOMPARE(windows.splash->Timer1->interval(), 3000);
    for (QWidget* window :
         std::initializer_list<QWidget*>{windows.splash.get(), windows.gameWindow.get(),
                                         windows.settings.get(), windows.help.get()}) {
        QVERIFY(!window->isVisible());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("История.txt"), QStringLiteral("Программа.ini")}));

    // The game window opens the two dialogs made after it.
    TForm2& game = *windows.gameWindow;
    game.Timer1->stop();
    game.show();
    QList<QWidget*> shown;
    const auto closeModal = [&] {
        shown.append(QApplication::activeModalWidget());
        QApplication::activeModalWidget()->close();
    };
    QTimer::singleShot(0, this, closeModal);
    game.N5Click();
    QTimer::singleShot(0, this, closeModal);
    game.N16Click();
    QCOMPARE(shown, (QList<QWidget*>{windows.settings.get(), windows.help.get()}));
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
