#include "app/startup.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "app/filesfolder.h"
#include "app/qttranslations.h"
#include "app/windowicon.h"
#include "textfiles/paths.h"
#include "textfiles/randomgen.h"
#include "windows/apptitle.h"
#include "windows/classiclook.h"
#include "windows/librarystart.h"
#include "windows/windowfont.h"
#include "windows/windowsystem.h"

namespace {

// A moment after the splash's picture is on the screen; well inside the splash's 3 seconds.
constexpr int kAfterFirstPaintMs = 100;

// Calls back once, a moment after the watched widget's first painting has reached the screen.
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
            QTimer::singleShot(kAfterFirstPaintMs, this, then_);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

Program::Program(const std::string& folder, std::uint64_t seed) {
    splash = std::make_unique<TForm1>();
    game = std::make_unique<Game>(GameFilesIn(folder), seed);
    splash->SetGameWindow([this] {
        MakeLaterWindows();
        return gameWindow.get();
    });
    splash->Timer1->start();
}

void Program::MakeLaterWindows() {
    if (gameWindow) {
        return;
    }
    SetApplicationIcon();
    gameWindow = std::make_unique<TForm2>(*game);
    settings = std::make_unique<TForm3>(
        game->settings(), [this](const GameSettings& chosen) { game->ApplySettings(chosen); });
    help = std::make_unique<TForm4>();
    gameWindow->SetDialogs(settings.get(), help.get());
}

void DressApplication() {
    // The class that the menu entry names as its StartupWMClass.
    NameWindowClass(QByteArrayLiteral("sochtilka"));
    UseClassicLook();
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    LoadWindowFaces();
    QApplication::setFont(WindowFont());
    LoadQtTranslations();
}

int RunProgram(int argc, char** argv) {
    ChooseWindowSystem(QStringLiteral(SOCH_APP_ID));
    QApplication application(argc, argv);
    StartCommonLibrary(QStringLiteral(":/author.png"));
    DressApplication();
    // The splash ends the program itself, after the fade; the moment the game window closes, no
    // window is visible, and that must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // The windows that stay hidden while the splash is up are made once it is on the screen:
    // nothing a player or a file can see changes, and the splash comes up sooner. Not in the same
    // millisecond but a moment later, so that the window system shows the splash before the
    // program sets to work again, and what the program holds as the splash shows (bench/figures)
    // is told apart from what the later windows take. A splash whose painting is never told gets
    // them when it hands over.
    Program program(ChooseFilesFolder(ExeFolder(), PlayerDataHome(), SOCH_APP_ID), ClockSeed());
    new FirstPaint(program.splash->Image1, [&program] { program.MakeLaterWindows(); });
    if (!WriteIconBeforeShow(program.splash.get())) {
        SetApplicationIcon();
    }
    program.splash->show();
    return QApplication::exec();
}
