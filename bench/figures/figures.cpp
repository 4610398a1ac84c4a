// Start-up, peak memory, idle CPU and wake-ups of the game, each measured in the same run beside a
// minimal Qt program that does the same visible work, and the CPU of the countdown beside the
// game's own idle welcome screen, on a private X server:
//     sochtilka_figures <game> <picture reference> <timers reference> [starts] [idle seconds]
// Idle seconds 0 measures start-up and memory alone, for comparing one change quickly.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "bench/figures/firstdrawing.h"
#include "bench/figures/processstats.h"
#include "tests/endtoend/x11session.h"
#include "tests/support/gamescreen.h"

namespace {

constexpr int kWaitMs = 60000;
constexpr int kIdleRuns = 3;
const QSize kSplashSize(400, 300);
// The game's grid height in cells with the settings it starts with.
constexpr int kRows = 5;

const QString kGameTitle = QStringLiteral("Сочтилка");
const QString kBareTitle = QStringLiteral("picture");

struct StartFigure {
    double milliseconds = 0;
    double peakMib = 0;
    double cpuMs = 0;  // the process's own work by then, which other programs' load leaves alone
    // When asked for: to the moment the splash has gone, and to the game window's first picture.
    double splashGoneMs = 0;
    double gameWindowMs = 0;
    double gameWindowMib = 0;
};

struct IdleFigure {
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Polls without hogging one of the cores the measured program needs.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

class Figures {
public:
    explicit Figures(X11Session& session) : session_(session) {
        splash_ = AsOnScreen(QImage(QStringLiteral(":/splash.png")));
    }

    // From the start of the process to the moment the X server tells that the whole splash
    // picture has been drawn, and on to the game window's first picture when asked. A start whose
    // picture was drawn before its window could be watched is made again.
    std::optional<StartFigure> MeasureStart(const QString& program, bool toGameWindow = false) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::optional<StartFigure> figure;
            if (TryStart(program, toGameWindow, figure)) {
                return figure;
            }
        }
        std::fprintf(stderr, "%s drew its splash before it could be watched, three times\n",
                     qPrintable(program));
        return std::nullopt;
    }

    // The share of one core used and the wake-ups a second over the idle period, once the program
    // has settled; keys given are pressed in its window first, and what they bring up (shows)
    // must be on the screen before the period and still at its end.
    std::optional<IdleFigure> MeasureIdle(const QString& program, const QString& windowTitle,
                                          bool answerNamePrompt, int idleSeconds,
                                          const QStringList& keys = {},
                                          const std::function<bool()>& shows = {}) {
        QProcess process;
        process.setProcessEnvironment(session_.Environment());
        process.start(program, {});
        if (!process.waitForStarted(kWaitMs)) {
            return std::nullopt;
        }
        const qint64 pid = process.processId();
        std::optional<IdleFigure> figure;
        if (answerNamePrompt && !AnswerNamePrompt()) {
            std::fprintf(stderr, "%s asked no name\n", qPrintable(program));
        } else if (!PollUntil([&] { return session_.FindWindow(windowTitle).has_value(); })) {
            std::fprintf(stderr, "%s showed no window \"%s\"\n", qPrintable(program),
                         qPrintable(windowTitle));
        } else if (!keys.isEmpty() && !PressKeysIn(windowTitle, keys)) {
            std::fprintf(stderr, "%s took no keys\n", qPrintable(program));
        } else if (shows && !PollUntil(shows)) {
            std::fprintf(stderr, "%s never showed what its keys bring up\n", qPrintable(program));
        } else {
            QThread::sleep(2);
            const auto cpuBefore = CpuTimeNs(pid);
            const auto switchesBefore = VoluntarySwitches(pid);
            QElapsedTimer clock;
            clock.start();
            QThread::sleep(unsigned(idleSeconds));
            const auto cpuAfter = CpuTimeNs(pid);
            const auto switchesAfter = VoluntarySwitches(pid);
            const double elapsedNs = double(clock.nsecsElapsed());
            if (cpuBefore && cpuAfter && switchesBefore && switchesAfter) {
                figure = IdleFigure{100.0 * double(*cpuAfter - *cpuBefore) / elapsedNs,
                                    double(*switchesAfter - *switchesBefore) * 1e9 / elapsedNs};
            }
            if (shows && !shows()) {
                std::fprintf(stderr, "%s no longer shows what its keys brought up\n",
                             qPrintable(program));
                figure.reset();
            }
        }
        process.kill();
        process.waitForFinished(kWaitMs);
        return figure;
    }

    // The cubes are fuchsia inside.
    bool ShowsCubes(const QString& windowTitle) {
        const auto window = session_.FindWindow(windowTitle);
        const QImage shot = window ? session_.Grab(window->rect) : QImage();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) == qRgb(0xFF, 0x00, 0xFF)) {
                    return true;
                }
            }
        }
        return false;
    }

    bool ShowsWindow(const QString& windowTitle) {
        return session_.FindWindow(windowTitle).has_value();
    }

private:
    // False when the start could not be measured and is to be made again.
    bool TryStart(const QString& program, bool toGameWindow, std::optional<StartFigure>& result) {
        FirstDrawing drawing(session_.DisplayName());
        if (!drawing.IsReady()) {
            std::fprintf(stderr, "the X server has no Damage extension\n");
            return true;
        }
        QProcess process;
        process.setProcessEnvironment(session_.Environment());
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        if (!process.waitForStarted(kWaitMs)) {
            return true;
        }
        const qint64 pid = process.processId();
        // Taken as each drawing is reported, before the screen is read: the last before the
        // picture shows tells the time and memory of the moment it was drawn.
        StartFigure figure;
        const FirstDrawing::Outcome outcome = drawing.WaitFor(
            splash_, [&](const QRect& area) { return session_.Grab(area); },
            [&] {
                figure.milliseconds = double(clock.nsecsElapsed()) / 1e6;
                figure.peakMib = double(PeakResidentKib(pid).value_or(0)) / 1024.0;
                figure.cpuMs = double(CpuTimeNs(pid).value_or(0)) / 1e6;
            },
            kWaitMs);
        if (outcome == FirstDrawing::Outcome::DrawnUnwatched) {
            process.kill();
            process.waitForFinished(kWaitMs);
            return false;
        }
        const bool painted = outcome == FirstDrawing::Outcome::Shown;
        bool gameWindowPainted = !painted || !toGameWindow;
        if (!gameWindowPainted) {
            PollUntil([&] {
                figure.splashGoneMs = double(clock.nsecsElapsed()) / 1e6;
                return !SplashWindow(pid).has_value();
            });
            gameWindowPainted = PollUntil([&] {
                figure.gameWindowMs = double(clock.nsecsElapsed()) / 1e6;
                figure.gameWindowMib = double(PeakResidentKib(pid).value_or(0)) / 1024.0;
                return ShowsGameWindow(pid);
            });
        }
        process.kill();
        process.waitForFinished(kWaitMs);
        if (!painted || !gameWindowPainted) {
            std::fprintf(stderr, "%s never showed the %s\n", qPrintable(program),
                         painted ? "game window" : "splash picture");
        } else {
            result = figure;
        }
        return true;
    }

    std::optional<X11Session::TopWindow> SplashWindow(qint64 pid) {
        for (const auto& window : session_.VisibleWindows()) {
            if (window.pid == pid && window.rect.size() == kSplashSize) {
                return window;
            }
        }
        return std::nullopt;
    }

    // The game window is up with its grid painted white. The grid sits at the bottom left of the
    // window, under the menu bar; the name prompt, centred on the screen as the window is, may
    // soon cover the grid's middle, but not its first column.
    bool ShowsGameWindow(qint64 pid) {
        for (const auto& window : session_.VisibleWindows()) {
            if (window.pid == pid && window.title == kGameTitle &&
                window.rect.size() != kSplashSize) {
                const int gridHeight = kRows * GameScreen::kCell;
                return GameScreen::IsBlank(
                    session_.Grab(QRect(window.rect.left(), window.rect.bottom() + 1 - gridHeight,
                                        GameScreen::kCell, gridHeight)));
            }
        }
        return false;
    }

    bool PressKeysIn(const QString& windowTitle, const QStringList& keys) {
        const auto window = session_.FindWindow(windowTitle);
        return window && session_.Focus(window->id) && session_.PressKeys(keys);
    }

    bool AnswerNamePrompt() {
        const QString prompt = QStringLiteral("Ввод имени");
        std::optional<X11Session::TopWindow> window;
        if (!PollUntil([&] { return (window = session_.FindWindow(prompt)).has_value(); })) {
            return false;
        }
        session_.Focus(window->id);
        session_.TypeText(QStringLiteral("Замер"));
        session_.PressKeys({QStringLiteral("Return")});
        return PollUntil([&] { return !session_.FindWindow(prompt).has_value(); });
    }

    X11Session& session_;
    QImage splash_;
};

// A ratio only where the two figures measure the same thing.
void PrintRow(const char* what, double game, double reference, const char* unit, const char* aim,
              bool comparable = true) {
    const QByteArray ratio = comparable && reference > 0
                                 ? QByteArray::number(game / reference, 'f', 2) + 'x'
                                 : QByteArray("-");
    std::printf("%-42s %10.4g %-4s %10.4g %-4s %7s   %s\n", what, game, unit, reference, unit,
                ratio.constData(), aim);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr,
                     "usage: sochtilka_figures <game> <picture reference> <timers reference> "
                     "[starts] [idle seconds]\n");
        return 2;
    }
    const int starts = arguments.value(4, QStringLiteral("5")).toInt();
    const int idleSeconds = arguments.value(5, QStringLiteral("20")).toInt();

    // The game writes its settings and history beside itself: let it do so in a scratch folder.
    QTemporaryDir scratch;
    const QString game = scratch.filePath(QStringLiteral("sochtilka"));
    if (!scratch.isValid() || !QFile::copy(arguments[1], game)) {
        std::fprintf(stderr, "cannot copy %s to a scratch folder\n", qPrintable(arguments[1]));
        return 1;
    }
    const QString pictureReference = arguments[2];
    const QString timersReference = arguments[3];

    X11Session session;
    const QString problem = session.Start();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    Figures figures(session);

    // One start of each first, so that neither pays alone for a cold disk cache; then the two
    // alternate, so that a disturbance on the machine falls on both.
    std::vector<double> gameMs, gameMib, gameCpuMs, gameWindowMs, gameWindowMib, handOverMs,
        referenceMs, referenceMib, referenceCpuMs;
    for (int run = 0; run <= starts; ++run) {
        const auto gameStart = figures.MeasureStart(game, true);
        const auto referenceStart = figures.MeasureStart(pictureReference);
        if (!gameStart || !referenceStart) {
            return 1;
        }
        if (run > 0) {
            gameMs.push_back(gameStart->milliseconds);
            gameMib.push_back(gameStart->peakMib);
            gameCpuMs.push_back(gameStart->cpuMs);
            gameWindowMs.push_back(gameStart->gameWindowMs);
            gameWindowMib.push_back(gameStart->gameWindowMib);
            handOverMs.push_back(gameStart->gameWindowMs - gameStart->splashGoneMs);
            referenceMs.push_back(referenceStart->milliseconds);
            referenceMib.push_back(referenceStart->peakMib);
            referenceCpuMs.push_back(referenceStart->cpuMs);
        }
    }
    std::printf(
        "On a private X server (Xvfb); start-up and memory: median of %d starts each; idle: "
        "median of %d runs each.\n",
        starts, kIdleRuns);
    std::printf("%-42s %15s %15s %7s   %s\n", "", "game", "reference", "ratio", "aim");
    PrintRow("start-up to the splash painted", Median(gameMs), Median(referenceMs), "ms",
             "within 1.05x");
    PrintRow("peak memory by then", Median(gameMib), Median(referenceMib), "MiB", "within 1.05x");
    PrintRow("CPU time used by then", Median(gameCpuMs), Median(referenceCpuMs), "ms",
             "the start-up's work, whatever the machine's load");
    // The splash's 3 s are a coarse timer's, which may end up to 5% early or late.
    PrintRow("start-up to the game window painted", Median(gameWindowMs), Median(referenceMs), "ms",
             "the splash's 3 s and the hand-over; reference: its first picture", false);
    PrintRow("from the splash gone to the game window", Median(handOverMs), Median(referenceMs),
             "ms", "the hand-over alone; reference: its first picture");
    PrintRow("peak memory by the game window painted", Median(gameWindowMib), Median(referenceMib),
             "MiB", "the windows made after the splash; reference: by its first picture", false);
    std::fflush(stdout);
    if (idleSeconds == 0) {
        return 0;
    }

    // Idle figures are small and a passing disturbance shows in them: the median of a few. The
    // reference for the CPU runs the one timer that the welcome screen needs, the game's tick;
    // the one for wake-ups is the bare window.
    const QString settingsDialog = QStringLiteral("Параметры игры (настройки игры)");
    std::vector<double> gameCpus, referenceCpus, gameWakeups, dialogWakeups, bareWakeups;
    for (int run = 0; run < kIdleRuns; ++run) {
        const auto gameIdle = figures.MeasureIdle(game, kGameTitle, true, idleSeconds);
        const auto referenceIdle =
            figures.MeasureIdle(timersReference, QStringLiteral("timers"), false, idleSeconds);
        const auto dialogIdle =
            figures.MeasureIdle(game, kGameTitle, true, idleSeconds, {QStringLiteral("F5")},
                                [&] { return figures.ShowsWindow(settingsDialog); });
        const auto bareIdle = figures.MeasureIdle(pictureReference, kBareTitle, false, idleSeconds);
        if (!gameIdle || !referenceIdle || !dialogIdle || !bareIdle) {
            return 1;
        }
        gameCpus.push_back(gameIdle->cpuPercent);
        referenceCpus.push_back(referenceIdle->cpuPercent);
        gameWakeups.push_back(gameIdle->wakeupsPerSecond);
        dialogWakeups.push_back(dialogIdle->wakeupsPerSecond);
        bareWakeups.push_back(bareIdle->wakeupsPerSecond);
    }
    const double gameCpu = Median(gameCpus);
    PrintRow(qPrintable(QStringLiteral("CPU idle on the welcome screen, %1 s").arg(idleSeconds)),
             gameCpu, Median(referenceCpus), "%", "within 1.5x, under 1% of one core");
    PrintRow("wake-ups idle on the welcome screen", Median(gameWakeups), Median(bareWakeups), "/s",
             "at most 11 a second; reference: the bare window");
    PrintRow("wake-ups with the settings dialog open", Median(dialogWakeups), Median(bareWakeups),
             "/s", "at most 11 a second; reference: the bare window");
    std::fflush(stdout);

    // A cube in every cell, on show for longer than the measurement; the reference is the game's
    // own welcome screen just measured. 20 x 15 only a hand-edited file can give.
    for (const QSize grid : {QSize(10, 10), QSize(20, 15)}) {
        QFile settings(scratch.filePath(QStringLiteral("Программа.ini")));
        if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            settings.write(QStringLiteral("dlinax=%1\r\ndlinay=%2\r\ntim=100000000\r\nlegko=1\r\n")
                               .arg(grid.width())
                               .arg(grid.height())
                               .toLatin1()) < 0) {
            std::fprintf(stderr, "cannot write the settings file\n");
            return 1;
        }
        settings.close();
        const auto countdown =
            figures.MeasureIdle(game, kGameTitle, true, idleSeconds, {QStringLiteral("F2")},
                                [&] { return figures.ShowsCubes(kGameTitle); });
        if (!countdown) {
            return 1;
        }
        PrintRow(qPrintable(QStringLiteral("CPU while %1 x %2 cubes are shown, %3 s")
                                .arg(grid.width())
                                .arg(grid.height())
                                .arg(idleSeconds)),
                 countdown->cpuPercent, gameCpu, "%", "within 1.5x of the welcome screen");
        std::fflush(stdout);
    }
    return 0;
}
