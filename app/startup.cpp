#include "startup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "apptitle.h"
#include "filesfolder.h"
#include "librarystart.h"
#include "paths.h"
#include "windowfont.h"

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

ProgramWindows CreateStartWindows(const std::string& folder) {
    ProgramWindows windows;
    windows.splash = std::make_unique<TForm1>();
    windows.game = std::make_unique<TForm2>(folder);
    windows.splash->SetGameWindow(windows.game.get());
    windows.splash->Timer1->start();
    return windows;
}

void CreateHiddenWindows(ProgramWindows& windows) {
    if (windows.settings) {
        return;
    }
    TForm2& game = *windows.game;
    windows.settings =
        std::make_unique<TForm3>(game.settings(), game.settingsFile(), game.history());
    windows.help = std::make_unique<TForm4>();
    game.SetDialogs(windows.settings.get(), windows.help.get());
}

ProgramWindows CreateProgramWindows(const std::string& folder) {
    ProgramWindows windows = CreateStartWindows(folder);
    CreateHiddenWindows(windows);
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

    // The two windows that stay hidden until the player asks for them are made once the splash is
    // on the screen: nothing a player or a file can see changes, and the splash comes up sooner.
    ProgramWindows windows =
        CreateStartWindows(ChooseFilesFolder(ExeFolder(), PlayerDataHome(), SOCH_APP_ID));
    const auto createHidden = [&windows] { CreateHiddenWindows(windows); };
    new FirstPaint(windows.splash->Image1, createHidden);
    QTimer::singleShot(kHiddenWindowsAtLatestMs, windows.splash.get(), createHidden);
    windows.splash->show();
    return QApplication::exec();
}
