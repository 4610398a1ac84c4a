// The game as a user meets it: installed into a folder of its own, started from its launcher on a
// private X server, played with the keyboard and read off the screen. Nothing inside the program
// knows that it is being tested, so the real pauses (the splash's three seconds, the three-second
// wait for the verdict) are waited out here, by polling with generous limits. The X server is bare,
// or runs the window manager that ENDTOEND_WINDOW_MANAGER names (openbox, for one).
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "tests/endtoend/x11session.h"
#include "tests/support/filebytes.h"
#include "tests/support/gamescreen.h"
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

// The file's lines, decoded from Windows-1251; nothing when the file cannot be read or a line
// does not end with CR LF.
std::optional<QStringList> FileLines(const QString& path) {
    const QByteArray bytes = ReadBytes(path);
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n")) {
        return std::nullopt;
    }
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty()) {
            if (!line.endsWith('\r')) {
                return std::nullopt;
            }
            lines.append(FromCp1251(std::string_view(line.constData(), line.size() - 1)));
        }
    }
    return lines;
}

QString LastLine(const QString& path) {
    const auto lines = FileLines(path);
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

// One run of the installed program, seen and driven through the X server.
class Player {
public:
    Player(X11Session& session, QString launcher) : session_(session), launcher_(launcher) {}
    ~Player() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kStepMs);
        }
    }

    // As another, unprivileged user when one is named (the tests run as root, whom permissions
    // do not stop).
    bool Start(const QString& user = {},
               const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment()) {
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
        } else {
            process_.start(launcher_, {});
        }
        return process_.waitForStarted(kStartMs);
    }

    QProcess& Process() { return process_; }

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

    QImage SplashPicture() const {
        const auto splash = Splash();
        return splash ? session_.Grab(splash->rect) : QImage();
    }

    // The whole window, frame and all, in the middle of the screen, as the window manager has
    // placed it.
    bool WaitUntilCentred(const QString& title) const {
        const QPoint screenCentre = QRect(QPoint(0, 0), kScreen).center();
        return QTest::qWaitFor(
            [&] {
                const auto window = Window(title);
                return window && (window->outer().center() - screenCentre).manhattanLength() <= 1;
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

private:
    X11Session& session_;
    QString launcher_;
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
    void closingEndsAfterFade();
    void readOnlyInstall_data();
    void readOnlyInstall();

private:
    // Installs the game under the prefix, as cmake --install does for a user; gives the launcher.
    QString Install(const QString& prefix);

    X11Session session_;
    QTemporaryDir prefix_;
    QString programFolder_;
    QString settingsPath_;
    QString historyPath_;
    std::unique_ptr<Player> player_;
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
            !QStandardPaths::findExecutable(windowManager).isEmpty(),
            qPrintable(
                QStringLiteral("%1 is missing: run scripts/install-deps.sh").arg(windowManager)));
        const QString wmProblem = session_.StartWindowManager(windowManager);
        QVERIFY2(wmProblem.isEmpty(), qPrintable(wmProblem));
    }

    QVERIFY(prefix_.isValid());
    const QString launcher = Install(prefix_.path());
    QVERIFY(!launcher.isEmpty());
    programFolder_ = QFileInfo(QFileInfo(launcher).canonicalFilePath()).absolutePath();
    settingsPath_ = programFolder_ + QStringLiteral("/Программа.ini");
    historyPath_ = programFolder_ + QStringLiteral("/История.txt");
    player_ = std::make_unique<Player>(session_, launcher);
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
    QVERIFY(player.Start());
    const QImage splash = AsOnScreen(QImage(QStringLiteral(":/splash.png")));
    QVERIFY2(QTest::qWaitFor([&] { return player.SplashPicture() == splash; }, kStartMs),
             "the splash picture never appeared");

    // The game window, made behind the splash, has written the settings in their normal form
    // and made an empty history.
    QCOMPARE(ReadBytes(settingsPath_), SettingsFileBytes(7, 5, 5000, 3));
    QVERIFY(QFileInfo::exists(historyPath_));
    QCOMPARE(ReadBytes(historyPath_), QByteArray());

    QVERIFY2(player.WaitForWindow(kNamePrompt, kStartMs), "no name prompt");
    QVERIFY2(player.WaitUntilCentred(kNamePrompt), "the name prompt is not centred");
    QVERIFY2(player.AnswerNamePrompt(QStringLiteral("иван")), "no name prompt, or it stayed");
    QVERIFY2(!player.Splash().has_value(), "the splash stays up beside the game");
    QVERIFY2(player.WaitUntilCentred(kTitle), "the game window is not centred");
    const auto game = player.Window(kTitle);
    QVERIFY(game.has_value());
    QCOMPARE(game->rect.width(), 7 * GameScreen::kCell + kPanelWidth);
    QVERIFY(player.WaitForGrid(
        [&](const QImage& grid) { return GameScreen::ShowsWelcome(grid, 7, 5); }));
    // Under a window manager the part the name prompt covered may be drawn a moment later; a
    // text cut at an edge stays cut.
    QVERIFY2(player.WaitForGrid(GameScreen::RightEdgeClear, kEdgeMs),
             "the welcome screen's texts run into the grid's right edge");
    QVERIFY2(
        QTest::qWaitFor([&] { return GameScreen::RightEdgeClear(player.ClientArea()); }, kEdgeMs),
        "the status or the hints run into the window's right edge");

    const auto lines = FileLines(historyPath_);
    QVERIFY(lines.has_value());
    QCOMPARE(lines->size(), 1);
    QVERIFY2(IsNameLine(lines->first(), QStringLiteral("Иван")), qPrintable(lines->first()));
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

void TestEndToEnd::closingEndsAfterFade() {
    Player& player = *player_;
    const auto game = player.Window(kTitle);
    QVERIFY2(game.has_value(), "the game window is not up");
    QVERIFY(player.PressInGame({QStringLiteral("alt+F4")}));

    // The splash comes back and fades in steps of 1/255, each sent to the X server as it is made;
    // its closing notice blinks over the picture. Then the program ends by itself. Everything
    // below is polled far more often than the 5 ms between two steps, so that nearly every step is
    // seen.
    std::optional<X11Session::TopWindow> splash;
    QElapsedTimer waited;
    waited.start();
    while (!(splash = player.Splash()) && waited.elapsed() < kStepMs) {
        QThread::usleep(300);
    }
    QVERIFY2(splash.has_value(), "Alt+F4 did not close the game window, or no splash came back");
    const QImage picture = AsOnScreen(QImage(QStringLiteral(":/splash.png")));
    QList<double> levels;  // the blend values seen, in order, each once
    bool wholeSteps = true;
    bool noticeShown = false;
    waited.restart();
    QElapsedTimer sinceGrab;
    sinceGrab.start();
    while (session_.IsShown(splash->id) && waited.elapsed() < kStartMs) {
        if (const auto opacity = session_.Opacity(splash->id)) {
            const double level = *opacity * 255;
            wholeSteps = wholeSteps && qAbs(level - qRound(level)) < 1e-6;
            if (levels.isEmpty() || levels.last() != level) {
                levels.append(level);
            }
        }
        if (!noticeShown && sinceGrab.elapsed() > 50) {
            const QImage shown = session_.Grab(splash->rect);
            noticeShown = !shown.isNull() && session_.IsShown(splash->id) &&
                          shown.copy(kClosingNotice) != picture.copy(kClosingNotice);
            sinceGrab.restart();
        }
        QThread::usleep(300);
    }
    QVERIFY2(
        QTest::qWaitFor([&] { return player.Process().state() == QProcess::NotRunning; }, kStartMs),
        "the program did not end after the game window closed");
    QVERIFY2(wholeSteps, "an opacity that is no whole step of 1/255");
    QVERIFY2(std::is_sorted(levels.rbegin(), levels.rend()) &&
                 std::adjacent_find(levels.begin(), levels.end()) == levels.end(),
             "the opacity did not fall steadily");
    QVERIFY2(levels.size() >= 200,
             qPrintable(QStringLiteral("only %1 of the fade's 254 steps reached the X server")
                            .arg(levels.size())));
    QVERIFY2(levels.last() < 16,
             qPrintable(QStringLiteral("the splash went away at %1/255").arg(levels.last())));
    QVERIFY2(noticeShown, "the closing notice was never shown");
    QCOMPARE(player.Process().exitStatus(), QProcess::NormalExit);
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
        const auto lines = FileLines(history);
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

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
