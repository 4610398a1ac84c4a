#include "app/startup.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "textfiles/paths.h"
#include "textfiles/randomgen.h"
#include "windows/apptitle.h"
#include "windows/librarystart.h"
#include "windows/windowfont.h"

GameFiles GameFilesIn(const std::string& folder) {
    return {folder + "\\Программа.ini", folder + "\\История.txt"};
}

Program CreateProgram(const std::string& folder, std::uint64_t seed) {
    Program program;
    program.splash = std::make_unique<TForm1>();
    program.game = std::make_unique<Game>(GameFilesIn(folder), seed);
    Game& game = *program.game;
    program.gameWindow = std::make_unique<TForm2>(game);
    program.splash->SetGameWindow(program.gameWindow.get());
    program.splash->Timer1->start();
    program.settings = std::make_unique<TForm3>(
        game.settings(), [&game](const GameSettings& settings) { game.ApplySettings(settings); });
    program.help = std::make_unique<TForm4>();
    program.gameWindow->SetDialogs(program.settings.get(), program.help.get());
    return program;
}

int RunProgram(int argc, char** argv) {
    QApplication application(argc, argv);
    StartCommonLibrary(QStringLiteral(":/author.png"));
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon-48.png"));
    icon.addFile(QStringLiteral(":/icon-256.png"));
    QApplication::setWindowIcon(icon);
    QApplication::setFont(WindowFont());
    // The splash ends the program itself, after the fade; the moment the game window closes, no
    // window is visible, and that must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const Program program = CreateProgram(ExeFolder(), ClockSeed());
    program.splash->show();
    return QApplication::exec();
}
