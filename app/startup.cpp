#include "app/startup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "app/filesfolder.h"
#include "textfiles/paths.h"
#include "textfiles/randomgen.h"
#include "windows/apptitle.h"
#include "windows/librarystart.h"
#include "windows/windowfont.h"

namespace {

// Long before the splash's three seconds are over, even when its painting never gets reported.
constexpr int kHiddenWindowsAtLatestMs = 1000;

// Calls back once, just after the watched widget's first painting has reached the screen.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* watched, std::function<void()> then)
        : QObject(watched), then_(std::move(then)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so that it runs after the window's whole picture has been flushed.
            QTimer::singleShot(0, this, then_);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

GameFiles GameFilesIn(const std::string& folder) {
    return {folder + "\\" + kSettingsFileName, folder + "\\" + kHistoryFileName};
}

Program CreateStartWindows(const std::string& folder, std::uint64_t seed) {
    Program program;
    program.splash = std::make_unique<TForm1>();
    program.game = std::make_unique<Game>(GameFilesIn(folder), seed);
    program.gameWindow = std::make_unique<TForm2>(*program.game);
    program.splash->SetGameWindow(program.gameWindow.get());
    program.splash->Timer1->start();
    return program;
}

void CreateHiddenWindows(Program& program) {
    if (program.settings) {
        return;
    }
    Game& game = *program.game;
    program.settings = std::make_unique<TForm3>(
        game.settings(), [&game](const GameSettings& settings) { game.ApplySettings(settings); });
    program.help = std::make_unique<TForm4>();
    program.gameWindow->SetDialogs(program.settings.get(), program.help.get());
}

Program CreateProgram(const std::string& folder, std::uint64_t seed) {
    Program program = CreateStartWindows(folder, seed);
    CreateHiddenWindows(program);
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

    // The two windows that stay hidden until the player asks for them are made once the splash is
    // on the screen: nothing a player or a file can see changes, and the splash comes up sooner.
    Program program = CreateStartWindows(
        ChooseFilesFolder(ExeFolder(), PlayerDataHome(), SOCH_APP_ID), ClockSeed());
    const auto createHidden = [&program] { CreateHiddenWindows(program); };
    new FirstPaint(program.splash->Image1, createHidden);
    QTimer::singleShot(kHiddenWindowsAtLatestMs, program.splash.get(), createHidden);
    program.splash->show();
    return QApplication::exec();
}
