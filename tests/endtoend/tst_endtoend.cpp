// The game as a user meets it: installed into a folder of its own, started from its launcher on a
// private X server, played with the keyboard and read off the screen. Nothing inside the program
// knows that it is being tested, so the real pauses (the splash's three seconds, the three-second
// wait for the verdict) are waited out here: states with generous limits, changes (the fade's
// steps) through the events the X server reports, which it keeps until they are read. The X server
// is bare, or runs the window manager that ENDTOEND_WINDOW_MANAGER names with its arguments
// (openbox, or "mutter --x11"), and beside it the compositing manager that ENDTOEND_COMPOSITOR
// names (xcompmgr, for one). With ENDTOEND_WINDOWS_PROGRAM naming sochtilka.exe in the folder a
// Windows player unpacks, the Windows program is played instead, under wine (its prefix as
// WINEPREFIX gives it); its files are beside it, or in the folder ENDTOEND_WINDOWS_FILES names (the
// player's data folder of an installed copy).
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "tests/endtoend/x11session.h"
#include "tests/support/filebytes.h"
#include "tests/support/gamescreen.h"
#include "tests/support/historyfile.h"
#include "tests/support/settingsfilebytes.h"
#include "windows/cp1251text.h"

namespace {

const QString kTitle = QStringLiteral("Сочтилка");
const QSize kScreen(1280, 1024);
const QString kNamePrompt = QStringLiteral("Ввод имени");
const QString kSettingsDialog = QStringLiteral("Параметры игры (настройки игры)");
const QSize kSplashSize(400, 300);
const QRect kClosingNotice(8, 160, 384, 37);
// The status panel's width beside the grid.
constexpr int kPanelWidth = 300;

// Sanitizer builds on a machine that is busy compiling start slowly; nothing here waits for a
// limit unless something is wrong.
constexpr int kStartMs = 90000;
constexpr int kStepMs = 30000;
constexpr int kEdgeMs = 5000;

QString LastLine(const QString& path) {
    const auto lines = CrLfLines(path);
    return lines && !lines->isEmpty() ? lines->last() : QString();
}

// The history's name line: the name as the game stores it, then the date and time.
bool IsNameLine(const QString& line, const QString& name) {
    return QRegularExpression(
               QStringLiteral("^%1 :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                   .arg(QRegularExpression::escape(name)))
        .match(line)
        .hasMatch();
}

// One of a pixel's colour channels: red at shift 16, green at 8, blue at 0.
int Channel(const QImage& image, int x, int y, int shift) {
    return int(image.pixel(x, y) >> shift & 0xFF);
}

// The level (0 to 255) at which a screenshot of the splash shows its picture blended over the
// background, as the pixels outside the closing notice tell it; nothing when most of them do not
// agree on one (no blend of the two).
std::optional<int> BlendLevel(const QImage& shown, const QImage& picture,
                              const QImage& background) {
    if (shown.size() != picture.size() || background.size() != picture.size()) {
        return std::nullopt;
    }
    QList<double> levels;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            if (kClosingNotice.contains(x, y)) {
                continue;
            }
            // The channel in which the picture and the background differ most tells it best.
            int widest = 0;
            double level = 0;
            for (const int shift : {16, 8, 0}) {
                const int under = Channel(background, x, y, shift);
                const int difference = Channel(picture, x, y, shift) - under;
                if (std::abs(difference) > std::abs(widest)) {
                    widest = difference;
                    level = 255.0 * (Channel(shown, x, y, shift) - under) / difference;
                }
            }
            if (std::abs(widest) >= 64) {
                levels.append(level);
            }
        }
    }
    if (levels.size() < 100) {
        return std::nullopt;
    }
    std::sort(levels.begin(), levels.end());
    const double median = levels[levels.size() / 2];
    const auto agreeing = std::count_if(levels.begin(), levels.end(),
                                        [&](double level) { return qAbs(level - median) <= 5; });
    if (agreeing < levels.size() * 9 / 10) {
        return std::nullopt;
    }
    return qRound(median);
}

// Whether the closing notice shows on a screenshot of the splash at the level: its red letters
// stand out of the picture blended as the rest.
bool ShowsNotice(const QImage& shown, const QImage& picture, const QImage& background, int level) {
    int standingOut = 0;
    for (int y = kClosingNotice.top(); y <= kClosingNotice.bottom(); ++y) {
        for (int x = kClosingNotice.left(); x <= kClosingNotice.right(); ++x) {
            int deviation = 0;
            for (const int shift : {16, 8, 0}) {
                const int under = Channel(background, x, y, shift);
                const int expected = under + (Channel(picture, x, y, shift) - under) * level / 255;
                deviation += std::abs(Channel(shown, x, y, shift) - expected);
            }
            standingOut += deviation > 60 ? 1 : 0;
        }
    }
    return standingOut >= 50;
}

// The title bar a window asks the window manager for, as Motif hints (functions, decorations).
struct TitleBar {
    unsigned long functions;
    unsigned long decorations;
};
// Moving and closing; a border, the caption and the window menu.
constexpr TitleBar kCloseBoxAndMenu{0x4 | 0x20, 0x2 | 0x8 | 0x10};
// The same without the window menu: the close box alone in the title bar.
constexpr TitleBar kCloseBoxOnly{0x4 | 0x20, 0x2 | 0x8};
// The same and minimising, with its box.
constexpr TitleBar kMinimiseAndClose{0x4 | 0x8 | 0x20, 0x2 | 0x8 | 0x10 | 0x20};

// Where Debian's wine starts a 64-bit Windows program.
const QString kWine = QStringLiteral("/usr/lib/wine/wine64");
// Half of what a caption adds to a Windows frame's width, and some (23 - 4 pixels here, 31 - 8 on
// Windows 10).
constexpr int kCaptionShift = 16;
// The most a side of a Windows frame takes (4 pixels here, 8 on Windows 10).
constexpr int kSideFrame = 8;

// One run of the installed program, seen and driven through the X server: the launcher, or wine
// with the Windows program.
class Player {
public:
    Player(X11Session& session, QString launcher, QString windowsProgram = {})
        : session_(session), launcher_(launcher), windowsProgram_(windowsProgram) {}
    ~Player() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kStepMs);
        }
    }

    // As another, unprivileged user when one is named (the tests run as root, whom permissions
    // do not stop).
    bool Start(const QString& user = {},
               const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment(),
               const QStringList& arguments = {}) {
        process_.setProcessEnvironment(session_.Environment(base));
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        if (!user.isEmpty()) {
            const passwd* account = getpwnam(user.toLocal8Bit().constData());
            if (account == nullptr) {
                qWarning("no user %s", qPrintable(user));
                return false;
            }
            process_.start(QStringLiteral("setpriv"),
                           {QStringLiteral("--reuid=%1").arg(account->pw_uid),
                            QStringLiteral("--regid=%1").arg(account->pw_gid),
                            QStringLiteral("--clear-groups"), launcher_});
        } else if (!windowsProgram_.isEmpty()) {
            process_.start(kWine, {windowsProgram_});
        } else {
            process_.start(launcher_, arguments);
        }
        return process_.waitForStarted(kStartMs);
    }

    QProcess& Process() { return process_; }
    QString Launcher() const { return launcher_; }

    std::optional<X11Session::TopWindow> Window(const QString& title) const {
        const auto window = session_.FindWindow(title);
        if (window && window->pid == process_.processId()) {
            return window;
        }
        return std::nullopt;
    }

    bool WaitForWindow(const QString& title, int timeoutMs = kStepMs) const {
        return QTest::qWaitFor([&] { return Window(title).has_value(); }, timeoutMs);
    }

    bool WaitUntilGone(const QString& title) const {
        return QTest::qWaitFor([&] { return !Window(title).has_value(); }, kStepMs);
    }

    // By the window itself: the splash, shown again at the end, has the game window's caption.
    bool WaitUntilClosed(unsigned long window) const {
        return QTest::qWaitFor(
            [&] {
                const auto windows = session_.VisibleWindows();
                return std::none_of(windows.begin(), windows.end(),
                                    [&](const auto& shown) { return shown.id == window; });
            },
            kStepMs);
    }

    std::optional<X11Session::TopWindow> Splash() const {
        for (const auto& window : session_.VisibleWindows()) {
            if (window.pid == process_.processId() && window.rect.size() == kSplashSize) {
                return window;
            }
        }
        return std::nullopt;
    }

    // From now on the session follows what the splash window does.
    void WatchSplash() {
        if (const auto splash = Splash()) {
            splashWindow = splash->id;
            session_.Watch(splash->id);
        }
    }

    QImage SplashPicture() const {
        const auto splash = Splash();
        return splash ? session_.Grab(splash->rect) : QImage();
    }

    // The whole window, frame and all, in the middle of the screen, as the window manager has
    // placed it. A Windows program under wine counts the frame that Windows would draw, which no
    // one draws on a bare X server: its client area sits lower by half of what the caption adds to
    // the frame's width, and nothing more.
    bool WaitUntilCentred(const QString& title) const {
        const QPoint screenCentre = QRect(QPoint(0, 0), kScreen).center();
        return QTest::qWaitFor(
            [&] {
                const auto window = Window(title);
                if (!window) {
                    return false;
                }
                const QPoint off = window->outer().center() - screenCentre;
                return windowsProgram_.isEmpty()
                           ? off.manhattanLength() <= 1
                           : qAbs(off.x()) <= 1 && off.y() >= 0 && off.y() <= kCaptionShift;
            },
            kStepMs);
    }

    bool AnswerNamePrompt(const QString& name) {
        if (!WaitForWindow(kNamePrompt, kStartMs)) {
            return false;
        }
        session_.Focus(Window(kNamePrompt)->id);
        return session_.TypeText(name) && session_.PressKeys({QStringLiteral("Return")}) &&
               WaitUntilGone(kNamePrompt);
    }

    // Keys for the game window, which gets the keyboard first, as after a click on it.
    bool PressInGame(const QStringList& keys) {
        const auto game = Window(kTitle);
        return game && session_.Focus(game->id) && session_.PressKeys(keys);
    }

    bool TypeInGame(const QString& text) {
        const auto game = Window(kTitle);
        return game && session_.Focus(game->id) && session_.TypeText(text);
    }

    // The game window's client area under the menu bar.
    QImage ClientArea() const {
        const auto game = Window(kTitle);
        if (!game) {
            return {};
        }
        const int height = ComputeLayout({columns, rows}).clientArea.height();
        return session_.Grab(
            QRect(game->rect.left(), game->rect.bottom() + 1 - height, game->rect.width(), height));
    }

    // The grid sits at the top left of the client area.
    QImage Grid() const {
        const QImage client = ClientArea();
        return client.isNull()
                   ? client
                   : client.copy(0, 0, GameScreen::kCell * columns, GameScreen::kCell * rows);
    }

    template <typename Condition>
    bool WaitForGrid(Condition condition, int timeoutMs = kStepMs) const {
        return QTest::qWaitFor(
            [&] {
                const QImage grid = Grid();
                return !grid.isNull() && condition(grid);
            },
            timeoutMs);
    }

    // The cubes of a game just started: the same cells in two screenshots in a row, so that a
    // screenshot taken while the grid was being drawn does not count.
    QList<QPoint> ReadCubes() const {
        QList<QPoint> previous;
        QList<QPoint> cubes;
        const bool steady = QTest::qWaitFor(
            [&] {
                previous = cubes;
                cubes = GameScreen::CubeCells(Grid(), columns, rows);
                return !cubes.isEmpty() && cubes == previous;
            },
            kStepMs);
        return steady ? cubes : QList<QPoint>();
    }

    // Starts a game, reads the cubes, answers with their count plus the offset when the cubes
    // have gone, and waits for the numbered cubes; gives the count, or -1.
    int PlayUntilNumbered(int answerOffset) {
        if (!PressInGame({QStringLiteral("F2")})) {
            return -1;
        }
        const QList<QPoint> cubes = ReadCubes();
        if (cubes.isEmpty() || !WaitForGrid(GameScreen::IsBlank)) {
            return -1;
        }
        const int count = int(cubes.size());
        if (!TypeInGame(QString::number(count + answerOffset)) ||
            !PressInGame({QStringLiteral("Return")})) {
            return -1;
        }
        const bool numbered = WaitForGrid([&](const QImage& grid) {
            return GameScreen::CubeCells(grid, columns, rows) == cubes &&
                   GameScreen::CubesNumbered(grid, cubes);
        });
        return numbered ? count : -1;
    }

    int columns = 7;
    int rows = 5;
    unsigned long splashWindow = 0;

private:
    X11Session& session_;
    QString launcher_;
    QString windowsProgram_;
    QProcess process_;
};

}  // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startShowsSplashThenAsksName();
    void playOneGame_data();
    void playOneGame();
    void settingsChangeTheWindowSize();
    void titleBarsAsAsked();
    void closingEndsAfterFade();
    void windowsStayOnTheScreen();
    void readOnlyInstall_data();
    void readOnlyInstall();
    void windowsShowWhereTheyStay();

private:
    // Installs the game under the prefix, as cmake --install does for a user; gives the launcher.
    QString Install(const QString& prefix);
    // What is wrong with the title bar the window asks for and the window manager gives it, and,
    // for a dialog, with the window it belongs to; an empty text when nothing is.
    QString TitleBarProblem(const X11Session::TopWindow& window, TitleBar expected,
                            unsigned long owner = 0) const;
    // Under a window manager: what is wrong when the window is asked to maximise as its title
    // bar and a task bar ask (it must keep its size), and, for a dialog, when it is minimised (the
    // game window must go and come back with it).
    QString MaximiseProblem(const X11Session::TopWindow& window) const;
    QString MinimiseProblem(const X11Session::TopWindow& dialog,
                            const X11Session::TopWindow& game) const;
    // Kept for a look when ENDTOEND_SCREENSHOTS names a folder: the window with its frame.
    void KeepScreenshot(const X11Session::TopWindow& window, const QString& name) const;
    // What is wrong with the window's class (WM_CLASS): the launcher's name, then the class that
    // the installed menu entry names; an empty text when nothing is.
    QString WindowClassProblem(const X11Session::TopWindow& window) const;

    // The Windows program, played under wine; empty for the Linux build.
    const QString windowsProgram_ = qEnvironmentVariable("ENDTOEND_WINDOWS_PROGRAM");
    // Wine gives the keys of the session's map Windows key codes from a pool too small for every
    // Cyrillic letter, and types nothing for those left over (the «в» of «иван»): the Windows
    // program gets a name of letters early on the map.
    const QString typedName_ =
        windowsProgram_.isEmpty() ? QStringLiteral("иван") : QStringLiteral("аня");
    const QString storedName_ =
        windowsProgram_.isEmpty() ? QStringLiteral("Иван") : QStringLiteral("Аня");
    X11Session session_;
    QTemporaryDir prefix_;
    QString filesFolder_;  // where the game keeps its settings and its history
    QString settingsPath_;
    QString historyPath_;
    std::unique_ptr<Player> player_;
    QImage behindSplash_;  // the screen where the splash shows, before it shows
};

void TestEndToEnd::initTestCase() {
    for (const char* tool : {"Xvfb", "xdotool", "setpriv"}) {
        QVERIFY2(
            !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
            qPrintable(QStringLiteral("%1 is missing: run scripts/install-deps.sh").arg(tool)));
    }
    const QString problem = session_.Start(kScreen);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString windowManager = qEnvironmentVariable("ENDTOEND_WINDOW_MANAGER");
    if (!windowManager.isEmpty()) {
        QVERIFY2(
            !QStandardPaths::findExecutable(QProcess::splitCommand(windowManager).value(0))
                 .isEmpty(),
            qPrintable(
                QStringLiteral("%1 is missing: run scripts/install-deps.sh").arg(windowManager)));
        const QString wmProblem = session_.StartWindowManager(windowManager);
        QVERIFY2(wmProblem.isEmpty(), qPrintable(wmProblem));
    }
    const QString compositor = qEnvironmentVariable("ENDTOEND_COMPOSITOR");
    if (!compositor.isEmpty()) {
        const QString compositorProblem = session_.StartCompositor(compositor);
        QVERIFY2(compositorProblem.isEmpty(), qPrintable(compositorProblem));
    }

    if (!windowsProgram_.isEmpty()) {
        // A folder as a player unpacks it, played as it is: the files go beside the program;
        // an installed copy keeps them in the player's data folder.
        QVERIFY2(QFileInfo::exists(kWine), "wine is missing: run scripts/install-deps.sh");
        const QString dataFolder = qEnvironmentVariable("ENDTOEND_WINDOWS_FILES");
        filesFolder_ =
            dataFolder.isEmpty() ? QFileInfo(windowsProgram_).absolutePath() : dataFolder;
        for (const char* file : {"Программа.ini", "История.txt"}) {
            QFile::remove(filesFolder_ + QLatin1Char('/') + QString::fromUtf8(file));
        }
        player_ = std::make_unique<Player>(session_, QString(), windowsProgram_);
    } else {
        QVERIFY(prefix_.isValid());
        const QString launcher = Install(prefix_.path());
        QVERIFY(!launcher.isEmpty());
        filesFolder_ = QFileInfo(QFileInfo(launcher).canonicalFilePath()).absolutePath();
        player_ = std::make_unique<Player>(session_, launcher);
    }
    settingsPath_ = filesFolder_ + QStringLiteral("/Программа.ini");
    historyPath_ = filesFolder_ + QStringLiteral("/История.txt");
}

QString TestEndToEnd::Install(const QString& prefix) {
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A named component keeps build/install_manifest.txt, which lists the user's own install.
    install.start(
        QStringLiteral(SOCH_CMAKE),
        {QStringLiteral("--install"), QStringLiteral(SOCH_BUILD_DIR), QStringLiteral("--prefix"),
         prefix, QStringLiteral("--component"), QStringLiteral("Unspecified")});
    if (!install.waitForFinished(kStepMs) || install.exitCode() != 0) {
        qWarning("cmake --install failed");
        return {};
    }
    const QString launcher = prefix + QStringLiteral("/" SOCH_INSTALL_BINDIR "/sochtilka");
    if (!QFileInfo(launcher).isExecutable()) {
        qWarning("no launcher at %s", qPrintable(launcher));
        return {};
    }
    return launcher;
}

void TestEndToEnd::startShowsSplashThenAsksName() {
    Player& player = *player_;
    QRect splashArea(QPoint(0, 0), kSplashSize);
    splashArea.moveCenter(QRect(QPoint(0, 0), kScreen).center());
    behindSplash_ = session_.Grab(splashArea);
    QVERIFY(player.Start());
    const QImage splash = AsOnScreen(QImage(QStringLiteral(":/splash.png")));
    QVERIFY2(QTest::qWaitFor([&] { return player.SplashPicture() == splash; }, kStartMs),
             "the splash picture never appeared");
    player.WatchSplash();
    // The splash carries the program's icon as soon as it shows, as the window system's data
    // (width, height, pixels 0xAARRGGBB) for each picture: the small one at first, both once the
    // later windows are made a moment after. Under wine the icon is wine's rendering of the
    // Windows icons that Qt gives a window there.
    const bool iconIsQts = windowsProgram_.isEmpty();
    const QList<unsigned long> smallIcon = IconProperty({QStringLiteral(":/icon-48.png")});
    const QList<unsigned long> icon =
        IconProperty({QStringLiteral(":/icon-48.png"), QStringLiteral(":/icon-256.png")});
    const QList<unsigned long> splashIcon =
        session_.Property32(player.splashWindow, "_NET_WM_ICON");
    QVERIFY2(!iconIsQts || splashIcon == smallIcon || splashIcon == icon,
             "the splash shows without the program's icon");

    // The game window, made behind the splash, has written the settings in their normal form
    // and made an empty history.
    QCOMPARE(ReadBytes(settingsPath_), SettingsFileBytes(7, 5, 5000, 3));
    QVERIFY(QFileInfo::exists(historyPath_));
    QCOMPARE(ReadBytes(historyPath_), QByteArray());

    QVERIFY2(player.WaitForWindow(kNamePrompt, kStartMs), "no name prompt");
    QVERIFY2(player.WaitUntilCentred(kNamePrompt), "the name prompt is not centred");
    QVERIFY2(player.AnswerNamePrompt(typedName_), "no name prompt, or it stayed");
    QVERIFY2(!player.Splash().has_value(), "the splash stays up beside the game");
    QVERIFY2(player.WaitUntilCentred(kTitle), "the game window is not centred");
    const auto game = player.Window(kTitle);
    QVERIFY(game.has_value());
    QCOMPARE(game->rect.width(), 7 * GameScreen::kCell + kPanelWidth);
    if (iconIsQts) {
        QCOMPARE(session_.Property32(game->id, "_NET_WM_ICON"), icon);
    }
    QVERIFY(player.WaitForGrid(
        [&](const QImage& grid) { return GameScreen::ShowsWelcome(grid, 7, 5); }));
    // Under a window manager the part the name prompt covered may be drawn a moment later; a
    // text cut at an edge stays cut.
    QVERIFY2(player.WaitForGrid(GameScreen::RightEdgeClear, kEdgeMs),
             "the welcome screen's texts run into the grid's right edge");
    QVERIFY2(
        QTest::qWaitFor([&] { return GameScreen::RightEdgeClear(player.ClientArea()); }, kEdgeMs),
        "the status or the hints run into the window's right edge");
    KeepScreenshot(*player.Window(kTitle), QStringLiteral("welcome"));

    const auto lines = CrLfLines(historyPath_);
    QVERIFY(lines.has_value());
    QCOMPARE(lines->size(), 1);
    QVERIFY2(IsNameLine(lines->first(), storedName_), qPrintable(lines->first()));
}

void TestEndToEnd::playOneGame_data() {
    QTest::addColumn<int>("answerOffset");
    QTest::addColumn<bool>("win");
    QTest::newRow("right count") << 0 << true;
    QTest::newRow("one too many") << 1 << false;
}

void TestEndToEnd::playOneGame() {
    QFETCH(int, answerOffset);
    QFETCH(bool, win);
    Player& player = *player_;
    QVERIFY2(player.Window(kTitle).has_value(), "the game window is not up");

    const int count = player.PlayUntilNumbered(answerOffset);
    QVERIFY2(count > 0, "the game did not run from F2 to the numbered cubes");
    // The status line of the pause before the verdict is the longest; it must stay whole.
    bool statusCut = false;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QImage client = player.ClientArea();
                     statusCut = statusCut || !GameScreen::RightEdgeClear(client);
                     const QImage grid = player.Grid();
                     return !grid.isNull() &&
                            (win ? GameScreen::ShowsWin : GameScreen::ShowsLoss)(grid);
                 },
                 kStepMs),
             "no verdict screen, or the wrong one");
    QVERIFY2(!statusCut, "a status line runs into the window's right edge");
    KeepScreenshot(*player.Window(kTitle), win ? QStringLiteral("win") : QStringLiteral("loss"));
    const QString verdict = win ? QStringLiteral("   Победа! Всего \"%1\"").arg(count)
                                : QStringLiteral("   Поражение! Правильно %1, а не %2!")
                                      .arg(count)
                                      .arg(count + answerOffset);
    QVERIFY(QTest::qWaitFor([&] { return LastLine(historyPath_) == verdict; }, kStepMs));
}

void TestEndToEnd::settingsChangeTheWindowSize() {
    Player& player = *player_;
    const auto before = player.Window(kTitle);
    QVERIFY2(before.has_value(), "the game window is not up");
    const int menuBar = before->rect.height() - 5 * GameScreen::kCell;

    QVERIFY(player.PressInGame({QStringLiteral("F5")}));
    QVERIFY2(player.WaitForWindow(kSettingsDialog), "F5 showed no settings dialog");
    QVERIFY2(player.WaitUntilCentred(kSettingsDialog), "the settings dialog is not centred");
    const auto dialog = player.Window(kSettingsDialog);
    QCOMPARE(dialog->rect.size(), QSize(282, 162));
    KeepScreenshot(*dialog, QStringLiteral("settings"));
    // The width box and the height box, as a user clicks into them.
    session_.Focus(dialog->id);
    for (const auto& [box, value] :
         {std::pair(QPoint(196, 18), "10"), std::pair(QPoint(252, 18), "8")}) {
        QVERIFY(session_.Click(dialog->rect.topLeft() + box));
        QVERIFY(session_.PressKeys({QStringLiteral("ctrl+a")}));
        QVERIFY(session_.TypeText(QString::fromLatin1(value)));
    }
    QVERIFY(session_.PressKeys({QStringLiteral("Return")}));
    QVERIFY2(player.WaitUntilGone(kSettingsDialog), "Enter did not close the settings dialog");

    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const auto after = player.Window(kTitle);
                     return after &&
                            after->rect.size() == QSize(10 * GameScreen::kCell + kPanelWidth,
                                                        8 * GameScreen::kCell + menuBar);
                 },
                 kStepMs),
             "the game window did not take the 10 x 8 grid's size");
    player.columns = 10;
    player.rows = 8;
    QVERIFY(player.WaitForGrid(
        [&](const QImage& grid) { return GameScreen::ShowsWelcome(grid, 10, 8); }));
    QCOMPARE(ReadBytes(settingsPath_), SettingsFileBytes(10, 8, 5000, 3));
    QCOMPARE(LastLine(historyPath_),
             QStringLiteral("   Параметры: dlinax = 10; dlinay = 8; tim = 5000; legko = 3"));
}

QString TestEndToEnd::TitleBarProblem(const X11Session::TopWindow& window, TitleBar expected,
                                      unsigned long owner) const {
    const QList<unsigned long> hints = session_.Property32(window.id, "_MOTIF_WM_HINTS");
    if (hints.size() < 3 || hints[0] != 3 || hints[1] != expected.functions ||
        hints[2] != expected.decorations) {
        return QStringLiteral("«%1» asks for the Motif hints %2").arg(window.title, [&] {
            QStringList items;
            for (unsigned long hint : hints) {
                items.append(QString::number(hint, 16));
            }
            return items.join(u',');
        }());
    }
    if (owner != 0 && session_.Property32(window.id, "WM_TRANSIENT_FOR") != QList{owner}) {
        return QStringLiteral("«%1» does not belong to the game window").arg(window.title);
    }
    // WM_NORMAL_HINTS: flags, then the position, the size, the minimum and the maximum size.
    constexpr unsigned long kMinAndMaxSize = 16 | 32;
    const QList<unsigned long> sizes = session_.Property32(window.id, "WM_NORMAL_HINTS");
    const QList<unsigned long> fixed{ulong(window.rect.width()), ulong(window.rect.height())};
    if (sizes.size() < 9 || (sizes[0] & kMinAndMaxSize) != kMinAndMaxSize ||
        sizes.mid(5, 2) != fixed || sizes.mid(7, 2) != fixed) {
        return QStringLiteral("«%1» is not of a fixed size").arg(window.title);
    }
    if (qEnvironmentVariableIsEmpty("ENDTOEND_WINDOW_MANAGER")) {
        return {};
    }
    QStringList actions;
    for (unsigned long atom : session_.Property32(window.id, "_NET_WM_ALLOWED_ACTIONS")) {
        actions.append(session_.AtomName(atom));
    }
    // Openbox keeps a minimise box on every dialog whatever it asks for; it then minimises the
    // dialog together with the window it belongs to.
    const bool minimises = actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE"));
    if (actions.isEmpty() || actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")) ||
        actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")) ||
        actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT")) ||
        ((expected.functions & 0x8) != 0 && !minimises)) {
        return QStringLiteral("the window manager offers «%1»: %2")
            .arg(window.title, actions.join(u' '));
    }
    return {};
}

QString TestEndToEnd::MaximiseProblem(const X11Session::TopWindow& window) const {
    const auto states = [&] {
        QStringList names;
        for (unsigned long atom : session_.Property32(window.id, "_NET_WM_STATE")) {
            names.append(session_.AtomName(atom));
        }
        return names;
    };
    const auto askState = [&](long add, const char* first, const char* second = nullptr) {
        // _NET_WM_STATE: add (1) or remove (0) one or two states, asked by a pager (2).
        return session_.AskWindowManager(
            window.id, "_NET_WM_STATE",
            {add, long(session_.AtomOf(first)),
             second != nullptr ? long(session_.AtomOf(second)) : 0L, 2L});
    };
    const QString above = QStringLiteral("_NET_WM_STATE_ABOVE");
    // A double click on the caption is openbox's own way to maximise. The window manager takes
    // requests in order, so once it has kept the window above others, it has dealt with the
    // click and the request to maximise before.
    const QPoint caption(window.outer().center().x(),
                         window.outer().top() + window.frame.top() / 2);
    if (!session_.Click(caption, 2) ||
        !askState(1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ") ||
        !askState(1, "_NET_WM_STATE_ABOVE") ||
        !QTest::qWaitFor([&] { return states().contains(above); }, kStepMs)) {
        return QStringLiteral("the window manager did not take the requests about «%1»")
            .arg(window.title);
    }
    const QStringList taken = states();
    if (!askState(0, "_NET_WM_STATE_ABOVE") ||
        !QTest::qWaitFor([&] { return !states().contains(above); }, kStepMs)) {
        return QStringLiteral("«%1» stays above the others").arg(window.title);
    }
    const auto after = session_.FindWindow(window.title);
    if (taken.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) ||
        taken.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")) || !after ||
        after->rect.size() != window.rect.size()) {
        return QStringLiteral("«%1» was maximised: %2").arg(window.title, taken.join(u' '));
    }
    return {};
}

QString TestEndToEnd::MinimiseProblem(const X11Session::TopWindow& dialog,
                                      const X11Session::TopWindow& game) const {
    // WM_STATE, as the window manager keeps it.
    constexpr unsigned long kNormal = 1;
    constexpr unsigned long kIconic = 3;
    const auto inState = [&](unsigned long state) {
        return QTest::qWaitFor(
            [&] {
                return session_.Property32(dialog.id, "WM_STATE").value(0) == state &&
                       session_.Property32(game.id, "WM_STATE").value(0) == state;
            },
            kStepMs);
    };
    const QImage shown = session_.Grab(dialog.rect);
    // What the dialog's minimise box does, then what a task bar does to bring a window back.
    if (!session_.AskWindowManager(dialog.id, "WM_CHANGE_STATE", {long(kIconic)}) ||
        !inState(kIconic)) {
        return QStringLiteral("«%1» did not take the game window along when minimised")
            .arg(dialog.title);
    }
    if (!session_.AskWindowManager(dialog.id, "_NET_ACTIVE_WINDOW", {2L, 0L, 0L}) ||
        !inState(kNormal) || !session_.IsShown(dialog.id) || !session_.IsShown(game.id)) {
        return QStringLiteral("«%1» and the game window did not come back together")
            .arg(dialog.title);
    }
    if (!QTest::qWaitFor([&] { return session_.Grab(dialog.rect) == shown; }, kStepMs)) {
        return QStringLiteral("«%1» came back otherwise than it was").arg(dialog.title);
    }
    return {};
}

void TestEndToEnd::KeepScreenshot(const X11Session::TopWindow& window, const QString& name) const {
    const QString folder = qEnvironmentVariable("ENDTOEND_SCREENSHOTS");
    if (folder.isEmpty()) {
        return;
    }
    // Once the screen shows what the window has drawn: a compositor draws the screen a moment
    // after the window.
    const bool drawn = QTest::qWaitFor(
        [&] {
            const QImage picture = session_.GrabWindow(window.id);
            return !picture.isNull() && session_.Grab(window.rect) == picture;
        },
        kEdgeMs);
    if (!drawn) {
        qWarning("the screen does not show «%s» as the window drew it", qPrintable(window.title));
    }
    session_.Grab(window.outer()).save(folder + u'/' + name + QStringLiteral(".png"));
}

// Each window asks for its own title bar: the game window a minimise box and a close box, the
// dialogs a close box only, none of them resizing or maximising; the dialogs belong to the game
// window, over which they open. Under a window manager no window can be maximised, and a dialog
// minimised (openbox leaves every dialog its minimise box) takes the game window along.
void TestEndToEnd::titleBarsAsAsked() {
    if (!windowsProgram_.isEmpty()) {
        QSKIP("The Motif hints are the Linux program's; Windows draws its own title bars");
    }
    Player& player = *player_;
    const auto game = player.Window(kTitle);
    QVERIFY2(game.has_value(), "the game window is not up");
    QString problem = TitleBarProblem(*game, kMinimiseAndClose);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const bool managed = !qEnvironmentVariableIsEmpty("ENDTOEND_WINDOW_MANAGER");
    if (managed) {
        problem = MaximiseProblem(*game);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    KeepScreenshot(*game, QStringLiteral("game"));

    const QString help = QStringLiteral("Справка по программе \"%1\"").arg(kTitle);
    // Each dialog with the place of a button that closes it.
    for (const auto& [key, title, closer] :
         {std::tuple(QStringLiteral("F5"), kSettingsDialog, QPoint(141, 140)),
          std::tuple(QStringLiteral("F1"), help, QPoint(48, 380))}) {
        QVERIFY(player.PressInGame({key}));
        QVERIFY2(player.WaitForWindow(title), qPrintable(key + QStringLiteral(" showed nothing")));
        const auto dialog = player.Window(title);
        problem = TitleBarProblem(*dialog, kCloseBoxAndMenu, game->id);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(game->outer().contains(dialog->outer().center()),
                 qPrintable(title + QStringLiteral(" is not over the game window")));
        KeepScreenshot(*dialog, key);
        if (managed) {
            problem = MaximiseProblem(*dialog);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            problem = MinimiseProblem(*dialog, *game);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        QVERIFY(session_.Click(dialog->rect.topLeft() + closer));
        QVERIFY2(player.WaitUntilGone(title), qPrintable(title + QStringLiteral(" stays")));
    }
}

void TestEndToEnd::closingEndsAfterFade() {
    Player& player = *player_;
    const auto game = player.Window(kTitle);
    QVERIFY2(game.has_value(), "the game window is not up");
    QVERIFY2(player.splashWindow != 0, "the splash was never seen");
    QVERIFY(player.PressInGame({QStringLiteral("alt+F4")}));

    // The splash comes back and fades out in 255 steps while its notice blinks; then the program
    // ends by itself. Where a compositor blends windows, the splash asks for its opacity, step by
    // step; elsewhere it paints the fade itself, its picture over what was behind it. Both are
    // followed through what the X server tells of the window, in order, however late it is read.
    // Windows blends every window: there the program asks for the splash's opacity, which wine
    // hands on to the X server as the window's.
    const bool blended = session_.CompositorRuns() || !windowsProgram_.isEmpty();
    const QImage picture = AsOnScreen(QImage(QStringLiteral(":/splash.png")));
    std::optional<QRect> splashRect;
    int opacitySteps = 0;
    QList<double> opacities;   // as read when each step was told, so a later one at times
    QList<int> paintedLevels;  // those the screen showed whenever the splash was drawn on
    int noticeShowings = 0;
    bool noticeShown = false;
    bool ended = false;
    std::optional<unsigned long> firstMs;
    unsigned long lastMs = 0;
    while (const auto event = session_.NextEvent(kStartMs)) {
        if (event->window != player.splashWindow) {
            continue;
        }
        if (blended && event->property == QLatin1String("_NET_WM_WINDOW_OPACITY")) {
            // Asked for as the splash comes back, at times before a window manager has shown it.
            ++opacitySteps;
            firstMs = firstMs.value_or(event->timeMs);
            lastMs = event->timeMs;
            if (const auto opacity = session_.Opacity(player.splashWindow)) {
                opacities.append(*opacity * 255);
            }
        } else if (event->kind == X11Session::WindowEvent::Mapped) {
            const auto splash = player.Splash();
            splashRect = splash ? std::optional(splash->rect) : std::nullopt;
        } else if (!splashRect) {
            continue;  // the splash as the game started, or not yet back
        } else if (event->kind == X11Session::WindowEvent::Unmapped ||
                   event->kind == X11Session::WindowEvent::Destroyed) {
            ended = true;
            break;
        } else if (!blended && event->kind == X11Session::WindowEvent::Drawn) {
            firstMs = firstMs.value_or(event->timeMs);
            lastMs = event->timeMs;
            const QImage shown = session_.Grab(*splashRect);
            if (const auto level = BlendLevel(shown, picture, behindSplash_)) {
                paintedLevels.append(*level);
                if (*level >= 64) {
                    const bool notice = ShowsNotice(shown, picture, behindSplash_, *level);
                    noticeShowings += notice && !noticeShown ? 1 : 0;
                    noticeShown = notice;
                }
            }
        }
    }
    QVERIFY2(splashRect.has_value(),
             "Alt+F4 did not close the game window, or no splash came back");
    QVERIFY2(ended, "the splash stayed");
    QVERIFY2(
        QTest::qWaitFor([&] { return player.Process().state() == QProcess::NotRunning; }, kStartMs),
        "the program did not end after the game window closed");
    QCOMPARE(player.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.Process().exitCode(), 0);

    // 254 ticks of 15.6 ms after the first step, 3.97 s. A busy machine may tell the first steps
    // late, which shortens what is seen of the fade; a pace of 10 ms would give 2.5 s.
    QVERIFY2(firstMs && lastMs - *firstMs >= 3500,
             qPrintable(QStringLiteral("the fade lasted %1 ms, not about four seconds")
                            .arg(firstMs ? lastMs - *firstMs : 0)));
    if (blended) {
        QCOMPARE(opacitySteps, 255);
        QVERIFY2(std::all_of(opacities.begin(), opacities.end(),
                             [](double level) { return qAbs(level - qRound(level)) < 1e-6; }),
                 "an opacity that is no whole step of 1/255");
        QVERIFY2(std::is_sorted(opacities.rbegin(), opacities.rend()),
                 "the opacity did not fall steadily");
        QVERIFY2(!opacities.isEmpty() && opacities.first() >= 240, "the fade began low");
    } else {
        // Whatever a busy machine lets the test see of the 255 pictures: falling from the
        // picture to what was behind, never back, through many levels between.
        QVERIFY2(std::is_sorted(paintedLevels.rbegin(), paintedLevels.rend()),
                 "the painted fade did not fall steadily");
        const QSet<int> distinct(paintedLevels.begin(), paintedLevels.end());
        QVERIFY2(distinct.size() >= 30,
                 qPrintable(QStringLiteral("the painted fade showed %1 levels: it jumps")
                                .arg(distinct.size())));
        QVERIFY2(paintedLevels.first() >= 160 && paintedLevels.last() <= 16,
                 qPrintable(QStringLiteral("the painted fade ran from %1 to %2, not 255 to 0")
                                .arg(paintedLevels.first())
                                .arg(paintedLevels.last())));
        QVERIFY2(noticeShowings >= 2,
                 qPrintable(QStringLiteral("the closing notice showed %1 times while the splash "
                                           "faded: it does not blink")
                                .arg(noticeShowings)));
    }
}

// A hand-edited settings file may ask for a window wider than the screen: its left edge, with the
// caption and the menu, stays on the screen, and once the grid is narrow again the window comes
// back to the middle. The splash and the name prompt ask for their title bars on the way.
void TestEndToEnd::windowsStayOnTheScreen() {
    WriteBytes(settingsPath_, SettingsFileBytes(25, 5, 5000, 3));
    Player player(session_, player_->Launcher(), windowsProgram_);
    QVERIFY(player.Start());
    QVERIFY2(QTest::qWaitFor([&] { return player.Splash().has_value(); }, kStartMs), "no splash");
    if (windowsProgram_.isEmpty()) {
        const QList<unsigned long> splashHints =
            session_.Property32(player.Splash()->id, "_MOTIF_WM_HINTS");
        QVERIFY2(splashHints.size() >= 3 && (splashHints[0] & 0x2) != 0 && splashHints[2] == 0,
                 "the splash asks for decorations");
    }

    QVERIFY2(player.WaitForWindow(kNamePrompt, kStartMs), "no name prompt");
    const auto game = player.Window(kTitle);
    QVERIFY(game.has_value());
    if (windowsProgram_.isEmpty()) {
        const QString problem =
            TitleBarProblem(*player.Window(kNamePrompt), kCloseBoxOnly, game->id);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QVERIFY(player.AnswerNamePrompt(windowsProgram_.isEmpty() ? QStringLiteral("Ира")
                                                              : QStringLiteral("Ида")));

    const QRect screen(QPoint(0, 0), kScreen);
    QCOMPARE(player.Window(kTitle)->rect.width(), 25 * GameScreen::kCell + kPanelWidth);
    // Under wine on a bare X server, the frame that Windows counts at the left is nobody's.
    const int leftFrame = windowsProgram_.isEmpty() ? 0 : kSideFrame;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const auto wide = player.Window(kTitle);
                     return wide && wide->outer().left() >= 0 &&
                            wide->outer().left() <= leftFrame &&
                            screen.contains(wide->outer().topLeft());
                 },
                 kStepMs),
             "the wide game window's left edge is off the screen");

    QVERIFY(player.PressInGame({QStringLiteral("F5")}));
    QVERIFY2(player.WaitForWindow(kSettingsDialog), "F5 showed no settings dialog");
    QVERIFY2(player.WaitUntilCentred(kSettingsDialog), "the settings dialog is not centred");
    const auto dialog = player.Window(kSettingsDialog);
    session_.Focus(dialog->id);
    QVERIFY(session_.Click(dialog->rect.topLeft() + QPoint(196, 18)));
    QVERIFY(session_.PressKeys({QStringLiteral("ctrl+a")}));
    QVERIFY(session_.TypeText(QStringLiteral("5")));
    QVERIFY(session_.PressKeys({QStringLiteral("Return")}));
    QVERIFY2(player.WaitUntilGone(kSettingsDialog), "Enter did not close the settings dialog");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const auto narrow = player.Window(kTitle);
                     // The panel beside a grid narrower than 250 starts at 250.
                     return narrow && narrow->rect.width() == 250 + kPanelWidth;
                 },
                 kStepMs),
             "the game window did not take the 5 x 5 grid's width");
    QVERIFY2(player.WaitUntilCentred(kTitle), "the 5 x 5 game window is not in the middle");

    QVERIFY(player.PressInGame({QStringLiteral("alt+F4")}));
    QVERIFY2(player.Process().waitForFinished(kStartMs), "the program did not end");
    QCOMPARE(player.Process().exitCode(), 0);
}

void TestEndToEnd::readOnlyInstall_data() {
    QTest::addColumn<bool>("homeWritable");
    QTest::newRow("files in the player's data folder") << true;
    QTest::newRow("no data folder to be had: plays and saves nothing") << false;
}

// An install for all users: the program's folder belongs to root and the player cannot write in
// it, so the player's files go to the player's own data folder, and nothing beside the program.
// With SOCH_INSTALLED_LAUNCHER and SOCH_PLAYER set, this plays an install already made (the Debian
// package) as that user, in the user's own home; otherwise a scratch install, as nobody when the
// test runs as root.
void TestEndToEnd::readOnlyInstall() {
    if (!windowsProgram_.isEmpty()) {
        QSKIP("POSIX accounts and modes; the Windows places are tested in the core's tests");
    }
    QFETCH(bool, homeWritable);
    const QString installed = qEnvironmentVariable("SOCH_INSTALLED_LAUNCHER");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // Others may pass through the scratch folder; only the folders under test are shut.
    QVERIFY(QFile::setPermissions(
        scratch.path(), QFile::permissions(scratch.path()) | QFile::ExeOther | QFile::ReadOther));
    const QString launcher = installed.isEmpty() ? Install(scratch.path()) : installed;
    QVERIFY(!launcher.isEmpty());
    const QString folder = QFileInfo(QFileInfo(launcher).canonicalFilePath()).absolutePath();
    const bool asRoot = geteuid() == 0;
    const QString user = installed.isEmpty() ? (asRoot ? QStringLiteral("nobody") : QString())
                                             : qEnvironmentVariable("SOCH_PLAYER");
    QVERIFY2(installed.isEmpty() || !user.isEmpty(), "SOCH_PLAYER names no user");
    const passwd* account = user.isEmpty() ? nullptr : getpwnam(user.toLocal8Bit().constData());

    QString home = scratch.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    if (homeWritable && !installed.isEmpty()) {
        QVERIFY(account != nullptr);
        home = QFile::decodeName(account->pw_dir);
    } else if (homeWritable && asRoot) {
        QVERIFY(account != nullptr);
        QCOMPARE(chown(QFile::encodeName(home).constData(), account->pw_uid, account->pw_gid), 0);
    }
    const QFile::Permissions open = QFile::permissions(folder);
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, open); });
    // As root, folders that belong to root are shut to the player as they are; as a player, the
    // player's own are shut by their mode.
    if (!asRoot) {
        const QFile::Permissions shut =
            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(folder, shut));
        QVERIFY(homeWritable || QFile::setPermissions(home, shut));
    }
    const QStringList besideProgram =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString dataFolder = home + QStringLiteral("/.local/share/" SOCH_APP_ID);
    QVERIFY2(!QFileInfo::exists(dataFolder), "the player has played before");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    Player player(session_, launcher);
    QVERIFY(player.Start(user, environment));
    QVERIFY2(player.AnswerNamePrompt(QStringLiteral("Аня")), "no name prompt, or it stayed");
    QVERIFY(player.WaitForGrid(
        [&](const QImage& grid) { return GameScreen::ShowsWelcome(grid, 7, 5); }));
    const int count = player.PlayUntilNumbered(0);
    QVERIFY2(count > 0, "the game did not run from F2 to the numbered cubes");
    QVERIFY2(player.WaitForGrid(GameScreen::ShowsWin), "no win screen");

    const QString history = dataFolder + QStringLiteral("/История.txt");
    if (homeWritable) {
        const QString win = QStringLiteral("   Победа! Всего \"%1\"").arg(count);
        QVERIFY2(QTest::qWaitFor([&] { return LastLine(history) == win; }, kStepMs),
                 qPrintable(QStringLiteral("no verdict line in %1").arg(history)));
        const auto lines = CrLfLines(history);
        QVERIFY(lines.has_value());
        QCOMPARE(lines->size(), 2);
        QVERIFY2(IsNameLine(lines->first(), QStringLiteral("Аня")), qPrintable(lines->first()));
        QCOMPARE(ReadBytes(dataFolder + QStringLiteral("/Программа.ini")),
                 SettingsFileBytes(7, 5, 5000, 3));
    } else {
        QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/.local")),
                 "something was made in a home the player cannot write");
    }
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             besideProgram);
    // Failing to save is silent: no message box came up beside the game window.
    int windows = 0;
    for (const auto& window : session_.VisibleWindows()) {
        windows += window.pid == player.Process().processId() ? 1 : 0;
    }
    QCOMPARE(windows, 1);

    QVERIFY(player.PressInGame({QStringLiteral("alt+F4")}));
    QVERIFY2(player.Process().waitForFinished(kStartMs), "the program did not end");
    QCOMPARE(player.Process().exitCode(), 0);
}

QString TestEndToEnd::WindowClassProblem(const X11Session::TopWindow& window) const {
    QFile entry(prefix_.filePath(
        QStringLiteral(SOCH_INSTALL_DATADIR "/applications/" SOCH_APP_ID ".desktop")));
    if (!entry.open(QIODevice::ReadOnly)) {
        return QStringLiteral("no menu entry at %1").arg(entry.fileName());
    }
    QByteArray startupClass;
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("StartupWMClass=")) {
            startupClass = line.mid(int(qstrlen("StartupWMClass=")));
        }
    }
    const QByteArray expected =
        QFileInfo(player_->Launcher()).fileName().toLatin1() + '\0' + startupClass + '\0';
    const QByteArray windowClass = session_.Property8(window.id, "WM_CLASS");
    if (startupClass.isEmpty() || windowClass != expected) {
        return QStringLiteral("«%1» has the class %2, not %3 as the menu entry names it")
            .arg(window.title, QString::fromLatin1(windowClass.toPercentEncoding()),
                 QString::fromLatin1(expected.toPercentEncoding()));
    }
    return {};
}

// Every window, under whatever window manager the run has, shows with its frame in the middle of
// the screen from the moment the X server shows it, and stays there: the server's own reports of
// each top-level window's place, read in order however late, show no other place. Each asks for
// its title bar: a close box alone for the name prompt and the author window, the window menu
// too for the dialogs; each carries the class its menu entry names, in the bytes a Latin-1
// property takes, also under LANG=C. «Успехи» is a window of its own (no owner), which can be
// minimised and which Ctrl+W closes.
void TestEndToEnd::windowsShowWhereTheyStay() {
    if (!windowsProgram_.isEmpty()) {
        QSKIP(
            "Where the windows go and what they ask for are the Linux program's; Windows places "
            "its own, tested under wine by windowsStayOnTheScreen");
    }
    if (!qEnvironmentVariableIsEmpty("ENDTOEND_COMPOSITOR")) {
        QSKIP(
            "A compositing manager beside the window manager places nothing: the run under the "
            "window manager alone looks at where the windows show");
    }
    const QString windowManager = qEnvironmentVariable("ENDTOEND_WINDOW_MANAGER");
    const QString desktop =
        windowManager.isEmpty() ? QStringLiteral("bare") : QProcess::splitCommand(windowManager)[0];
    const QString help = QStringLiteral("Справка по программе \"%1\"").arg(kTitle);
    const QString author = QStringLiteral("Фома Кубиков");
    const QString progress = QStringLiteral("Успехи");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANGUAGE"}) {
        environment.remove(QString::fromLatin1(variable));
    }
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    session_.WatchShowings();

    Player player(session_, player_->Launcher());
    QVERIFY(player.Start({}, environment));
    QSet<qint64> programs{player.Process().processId()};
    // Each window is looked at while it is up, so that the session can still tell whose it is,
    // until the server has told that it shows whole (KWin frames a window a moment after it has
    // mapped it).
    // By the window and its program: the server gives a later program the ids of an ended one.
    const auto shows = [&](const X11Session::TopWindow& window, qsizetype times) {
        return QTest::qWaitFor(
            [&] {
                const QList<X11Session::Showing> showings = session_.Showings();
                return std::count_if(showings.begin(), showings.end(), [&](const auto& showing) {
                           return showing.window == window.id && showing.pid == window.pid;
                       }) >= times;
            },
            kStepMs);
    };
    QVERIFY2(QTest::qWaitFor([&] { return player.Splash().has_value(); }, kStartMs), "no splash");
    const X11Session::TopWindow splash = *player.Splash();
    QVERIFY2(shows(splash, 1), "the splash never showed whole");
    QVERIFY2(player.WaitForWindow(kNamePrompt, kStartMs), "no name prompt");
    // A window manager may show the prompt before the window it belongs to.
    std::optional<X11Session::TopWindow> game;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     game = player.Window(kTitle);
                     return game && game->id != splash.id;
                 },
                 kStepMs),
             "no game window behind the name prompt");
    QVERIFY2(shows(*game, 1), "the game window never showed whole");
    for (const auto& [window, titleBar, owner] :
         {std::tuple(*player.Window(kNamePrompt), kCloseBoxOnly, game->id),
          std::tuple(*game, kMinimiseAndClose, 0ul)}) {
        QString problem = TitleBarProblem(window, titleBar, owner);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = WindowClassProblem(window);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QVERIFY2(shows(*player.Window(kNamePrompt), 1), "the name prompt never showed whole");
    KeepScreenshot(*player.Window(kNamePrompt), desktop + QStringLiteral("-prompt"));
    QVERIFY(player.AnswerNamePrompt(QStringLiteral("Ira")));
    KeepScreenshot(*player.Window(kTitle), desktop + QStringLiteral("-game"));

    // Each dialog, shown from its key and closed by its close box; then the author window, which
    // the hidden sequence opens: its fifteen keys held down together count in one step.
    const QStringList sequence{QStringLiteral("shift+s"), QStringLiteral("o"), QStringLiteral("c"),
                               QStringLiteral("h"),       QStringLiteral("t"), QStringLiteral("i"),
                               QStringLiteral("k"),       QStringLiteral("3"), QStringLiteral("1"),
                               QStringLiteral("4"),       QStringLiteral("5"), QStringLiteral("9"),
                               QStringLiteral("2"),       QStringLiteral("6")};
    for (const auto& [keys, title, titleBar] :
         {std::tuple(QStringList{QStringLiteral("F5")}, kSettingsDialog, kCloseBoxAndMenu),
          std::tuple(QStringList{QStringLiteral("F1")}, help, kCloseBoxAndMenu),
          std::tuple(sequence, author, kCloseBoxOnly)}) {
        if (keys.size() == 1) {
            QVERIFY(player.PressInGame(keys));
        } else {
            QVERIFY(session_.Focus(game->id) && session_.HoldKeys(keys));
        }
        const bool shown = player.WaitForWindow(title);
        QVERIFY(keys.size() == 1 || session_.ReleaseKeys(keys));
        QVERIFY2(shown, qPrintable(title + QStringLiteral(" did not show")));
        const auto window = player.Window(title);
        QString problem = TitleBarProblem(*window, titleBar, game->id);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = WindowClassProblem(*window);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (title == author) {
            // Its width is the outer one, whatever frame the window manager gives it.
            QCOMPARE(window->outer().width(), 400);
        }
        QVERIFY2(shows(*window, 1), qPrintable(title + QStringLiteral(" never showed whole")));
        KeepScreenshot(*window,
                       desktop + u'-' + (keys.size() == 1 ? keys[0] : QStringLiteral("author")));
        QVERIFY(session_.RequestClose(window->id));
        QVERIFY2(player.WaitUntilGone(title), qPrintable(title + QStringLiteral(" stays")));
    }
    QVERIFY(player.PressInGame({QStringLiteral("alt+F4")}));
    QVERIFY2(QTest::qWaitFor([&] { return player.Splash().has_value(); }, kStartMs),
             "the splash did not come back");
    QVERIFY2(shows(splash, 2), "the splash never showed whole again");
    QVERIFY2(player.Process().waitForFinished(kStartMs), "the program did not end");

    Player figures(session_, player_->Launcher());
    QVERIFY(figures.Start({}, environment, {QStringLiteral("--progress")}));
    programs.insert(figures.Process().processId());
    QVERIFY2(figures.WaitForWindow(progress, kStartMs), "no window «Успехи»");
    const auto window = figures.Window(progress);
    QString problem = WindowClassProblem(*window);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(session_.Property32(window->id, "WM_TRANSIENT_FOR").isEmpty(),
             "«Успехи» belongs to another window");
    if (!windowManager.isEmpty()) {
        const auto allowed = [&] {
            QStringList actions;
            for (unsigned long atom : session_.Property32(window->id, "_NET_WM_ALLOWED_ACTIONS")) {
                actions.append(session_.AtomName(atom));
            }
            return actions;
        };
        // The window manager tells what it allows as it takes the window, which a busy machine
        // may let it do after the window is found.
        QStringList actions;
        const bool minimisable = QTest::qWaitFor(
            [&] {
                actions = allowed();
                return actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE"));
            },
            kStepMs);
        QVERIFY2(minimisable,
                 qPrintable(QStringLiteral("«Успехи» cannot be minimised: ") + actions.join(u' ')));
    }
    QVERIFY2(shows(*window, 1), "«Успехи» never showed whole");
    KeepScreenshot(*window, desktop + QStringLiteral("-progress"));
    QVERIFY(session_.Focus(window->id) && session_.PressKeys({QStringLiteral("ctrl+w")}));
    QVERIFY2(figures.Process().waitForFinished(kStartMs), "Ctrl+W did not close «Успехи»");
    QCOMPARE(figures.Process().exitCode(), 0);

    const QPointF screenCentre = QRectF(QPointF(0, 0), kScreen).center();
    QMap<QString, int> shown;
    QStringList told;  // every showing, for a message
    for (const X11Session::Showing& showing : session_.Showings()) {
        told.append(QStringLiteral("«%1» of %2").arg(showing.title).arg(showing.pid));
        if (!programs.contains(showing.pid)) {
            continue;
        }
        ++shown[showing.title];
        const QPointF off = QRectF(showing.places.first()).center() - screenCentre;
        QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
                 qPrintable(QStringLiteral("«%1» first showed with its frame at %2, %3 %4 x %5, "
                                           "off the centre by %6, %7")
                                .arg(showing.title)
                                .arg(showing.places.first().x())
                                .arg(showing.places.first().y())
                                .arg(showing.places.first().width())
                                .arg(showing.places.first().height())
                                .arg(off.x())
                                .arg(off.y())));
        QStringList places;
        for (const QRect& place : showing.places) {
            places.append(QStringLiteral("%1, %2 %3 x %4")
                              .arg(place.x())
                              .arg(place.y())
                              .arg(place.width())
                              .arg(place.height()));
        }
        QVERIFY2(
            showing.places.size() == 1,
            qPrintable(QStringLiteral("«%1» moved: %2").arg(showing.title, places.join(u" → "))));
    }
    // The splash twice and the game window; every other window once.
    for (const auto& [title, times] :
         {std::pair(kTitle, 3), std::pair(kNamePrompt, 1), std::pair(kSettingsDialog, 1),
          std::pair(help, 1), std::pair(author, 1), std::pair(progress, 1)}) {
        QVERIFY2(shown.value(title) == times,
                 qPrintable(QStringLiteral("«%1» showed %2 times, not %3; the showings: %4")
                                .arg(title)
                                .arg(shown.value(title))
                                .arg(times)
                                .arg(told.join(QStringLiteral(", ")))));
    }
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
