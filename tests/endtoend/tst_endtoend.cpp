// The game as a user meets it: installed into a folder of its own, started from its launcher on a
// private X server, played with the keyboard and read off the screen. Nothing inside the program
// knows that it is being tested, so the real pauses (the splash's three seconds, the three-second
// wait for the verdict) are waited out here, by polling with generous limits.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "tests/endtoend/x11session.h"
#include "tests/support/gamescreen.h"
#include "windows/cp1251text.h"

namespace {

const QString kTitle = QStringLiteral("Сочтилка");
const QString kNamePrompt = QStringLiteral("Ввод имени");
const QString kSettingsDialog = QStringLiteral("Параметры игры (настройки игры)");
const QSize kSplashSize(400, 300);
const QRect kClosingNotice(8, 160, 384, 37);

// Sanitizer builds on a machine that is busy compiling start slowly; nothing here waits for a
// limit unless something is wrong.
constexpr int kStartMs = 90000;
constexpr int kStepMs = 30000;

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's lines, decoded from Windows-1251; every line must end with CR LF.
std::optional<QStringList> FileLines(const QString& path) {
    const QByteArray bytes = FileBytes(path);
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

QByteArray SettingsFileBytes(int dlinax, int dlinay, int tim, int legko) {
    return QByteArray::fromStdString(ToCp1251(
        QStringLiteral("[Программа: Сочтилка]\r\n\r\n[Настройки пользователя программы]\r\n"
                       "dlinax=%1\r\ndlinay=%2\r\ntim=%3\r\nlegko=%4\r\n")
            .arg(dlinax)
            .arg(dlinay)
            .arg(tim)
            .arg(legko)));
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

    // As an unprivileged user when asked (the tests run as root, whom permissions do not stop).
    bool Start(bool asNobody) {
        process_.setProcessEnvironment(session_.Environment());
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        if (asNobody) {
            process_.start(QStringLiteral("setpriv"),
                           {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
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

    // The grid sits at the top left of the client area, under the menu bar; the client area is
    // as high as the grid, but never lower than 120.
    QImage Grid() const {
        const auto game = Window(kTitle);
        if (!game) {
            return {};
        }
        const int menuBar = game->rect.height() - std::max(120, GameScreen::kCell * rows);
        return session_.Grab(QRect(game->rect.left(), game->rect.top() + menuBar,
                                   GameScreen::kCell * columns, GameScreen::kCell * rows));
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
    void readOnlyInstallStillPlays();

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
    const QString problem = session_.Start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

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
    QVERIFY(player.Start(false));
    const QImage splash = AsOnScreen(QImage(QStringLiteral(":/splash.png")));
    QVERIFY2(QTest::qWaitFor([&] { return player.SplashPicture() == splash; }, kStartMs),
             "the splash picture never appeared");

    // The game window, made behind the splash, has written the settings in their normal form
    // and made an empty history.
    QCOMPARE(FileBytes(settingsPath_), SettingsFileBytes(7, 5, 5000, 3));
    QVERIFY(QFileInfo::exists(historyPath_));
    QCOMPARE(FileBytes(historyPath_), QByteArray());

    QVERIFY2(player.AnswerNamePrompt(QStringLiteral("иван")), "no name prompt, or it stayed");
    QVERIFY2(!player.Splash().has_value(), "the splash stays up beside the game");
    const auto game = player.Window(kTitle);
    QVERIFY(game.has_value());
    QCOMPARE(game->rect.width(), 636);
    QVERIFY(player.WaitForGrid(
        [&](const QImage& grid) { return GameScreen::ShowsWelcome(grid, 7, 5); }));

    const QRegularExpression nameLine(
        QStringLiteral("^Иван :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    const auto lines = FileLines(historyPath_);
    QVERIFY(lines.has_value());
    QCOMPARE(lines->size(), 1);
    QVERIFY2(nameLine.match(lines->first()).hasMatch(), qPrintable(lines->first()));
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
    QVERIFY2(player.WaitForGrid(win ? GameScreen::ShowsWin : GameScreen::ShowsLoss),
             "no verdict screen, or the wrong one");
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
    const int menuBar = before->rect.height() - 240;

    QVERIFY(player.PressInGame({QStringLiteral("F5")}));
    QVERIFY2(player.WaitForWindow(kSettingsDialog), "F5 showed no settings dialog");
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
                     return after && after->rect.size() == QSize(780, 384 + menuBar);
                 },
                 kStepMs),
             "the game window did not take the 10 x 8 grid's size");
    player.columns = 10;
    player.rows = 8;
    QVERIFY(player.WaitForGrid(
        [&](const QImage& grid) { return GameScreen::ShowsWelcome(grid, 10, 8); }));
    QCOMPARE(FileBytes(settingsPath_), SettingsFileBytes(10, 8, 5000, 3));
    QCOMPARE(LastLine(historyPath_),
             QStringLiteral("   Параметры: dlinax = 10; dlinay = 8; tim = 5000; legko = 3"));
}

void TestEndToEnd::closingEndsAfterFade() {
    Player& player = *player_;
    const auto game = player.Window(kTitle);
    QVERIFY2(game.has_value(), "the game window is not up");
    QVERIFY(player.PressInGame({QStringLiteral("alt+F4")}));
    QVERIFY2(player.WaitUntilClosed(game->id), "Alt+F4 did not close the game window");

    // The splash comes back, fades and shows its closing notice over the picture; then the
    // program ends by itself.
    const QImage splash = AsOnScreen(QImage(QStringLiteral(":/splash.png")));
    bool faded = false;
    bool noticeShown = false;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     if (const auto window = player.Splash()) {
                         faded = faded || session_.Opacity(window->id).value_or(1.0) < 1.0;
                         const QImage picture = session_.Grab(window->rect);
                         noticeShown =
                             noticeShown || (!picture.isNull() && picture.copy(kClosingNotice) !=
                                                                      splash.copy(kClosingNotice));
                     }
                     return player.Process().state() == QProcess::NotRunning;
                 },
                 kStartMs),
             "the program did not end after the game window closed");
    QVERIFY2(faded, "the splash did not fade");
    QVERIFY2(noticeShown, "the closing notice was never shown");
    QCOMPARE(player.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.Process().exitCode(), 0);
}

// An install for all users: the program's folder belongs to root and the player cannot write in
// it. The game still starts and plays; its files are simply not written.
void TestEndToEnd::readOnlyInstallStillPlays() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString launcher = Install(prefix.path());
    QVERIFY(!launcher.isEmpty());
    const QString folder = QFileInfo(QFileInfo(launcher).canonicalFilePath()).absolutePath();
    const bool asNobody = geteuid() == 0;
    // Others may pass through the scratch folder; only the program's own folder is shut.
    QVERIFY(QFile::setPermissions(
        prefix.path(), QFile::permissions(prefix.path()) | QFile::ExeOther | QFile::ReadOther));
    const QFile::Permissions writable = QFile::permissions(folder);
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, writable); });
    if (!asNobody) {
        QVERIFY(QFile::setPermissions(
            folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    }

    Player player(session_, launcher);
    QVERIFY(player.Start(asNobody));
    QVERIFY2(player.AnswerNamePrompt(QStringLiteral("Аня")), "no name prompt, or it stayed");
    QVERIFY(player.WaitForGrid(
        [&](const QImage& grid) { return GameScreen::ShowsWelcome(grid, 7, 5); }));
    QVERIFY2(player.PlayUntilNumbered(0) > 0, "the game did not run from F2 to the numbered cubes");
    QVERIFY2(player.WaitForGrid(GameScreen::ShowsWin), "no win screen");

    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("sochtilka")});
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
