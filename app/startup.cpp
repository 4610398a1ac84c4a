#include "app/startup.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "textfiles/paths.h"
#include "windows/apptitle.h"
#include "windows/librarystart.h"
#include "windows/windowfont.h"

ProgramWindows CreateProgramWindows(const std::string& folder) {
    ProgramWindows windows;
    windows.splash = std::make_unique<TForm1>();
    windows.game = std::make_unique<TForm2>(folder);
    windows.splash->SetGameWindow(windows.game.get());
    windows.splash->Timer1->start();
    TForm2& game = *windows.game;
    windows.settings =
        std::make_unique<TForm3>(game.settings(), game.settingsFile(), game.history());
    windows.help = std::make_unique<TForm4>();
    game.SetDialogs(windows.settings.get(), windows.help.get());
    return windows;
}

int RunProgram(int argc, char** argv) {
    QApplication application(argc, argv);
    StartCommonLibrary();
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon-48.png"));
    icon.addFile(QStringLiteral(":/icon-256.png"));
    QApplication::setWindowIcon(icon);
    QApplication::setFont(WindowFont());
    // The splash ends the program itself, after the fade; the moment the game window closes, no
    // window is visible, and that must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const ProgramWindows windows = CreateProgramWindows(ExeFolder());
    windows.splash->show();
    return QApplication::exec();
}
