// The game on a Wayland desktop, in Weston's headless session: on Wayland alone it runs natively,
// with the menu entry's app id and its dialogs attached to the game window; with Xwayland at hand
// it runs through X11, to its end.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "tests/endtoend/x11session.h"

namespace {

const QString kTitle = QStringLiteral("Сочтилка");
const QString kNamePrompt = QStringLiteral("Ввод имени");
constexpr int kStartMs = 90000;
constexpr int kStepMs = 30000;

// A headless Weston with a socket of its own, and Xwayland if asked for.
class Weston {
public:
    ~Weston() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }

    // Gives what went wrong, or an empty text.
    QString Start(const QString& runtimeDir, bool xwayland) {
        runtimeDir_ = runtimeDir;
        QStringList arguments{QStringLiteral("--backend=headless-backend.so"),
                              QStringLiteral("--socket=") + kSocket, QStringLiteral("--width=1280"),
                              QStringLiteral("--height=1024"), QStringLiteral("--idle-time=0")};
        if (xwayland) {
            arguments.append(QStringLiteral("--xwayland"));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("weston"), arguments);
        if (!process_.waitForStarted(kStepMs)) {
            return QStringLiteral("weston does not start: %1").arg(process_.errorString());
        }
        // Weston says so in its log once it listens; with Xwayland, the X display's name too.
        const QRegularExpression xDisplay(QStringLiteral("xserver listening on display (:\\d+)"));
        const bool ready = QTest::qWaitFor(
            [&] {
                log_ += process_.readAll();
                if (xwayland) {
                    const auto match = xDisplay.match(QString::fromUtf8(log_));
                    xDisplay_ = match.hasMatch() ? match.captured(1) : QString();
                }
                return QFileInfo::exists(runtimeDir + QStringLiteral("/") + kSocket) &&
                       (!xwayland || !xDisplay_.isEmpty());
            },
            kStepMs);
        return ready ? QString() : QStringLiteral("weston did not come up:\n") + log_;
    }

    // For a program on this compositor, its platform left to its own choice.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        if (!xDisplay_.isEmpty()) {
            environment.insert(QStringLiteral("DISPLAY"), xDisplay_);
        }
        return environment;
    }

    QString XDisplay() const { return xDisplay_; }

private:
    static inline const QString kSocket = QStringLiteral("sochtilka-test");
    QProcess process_;
    QByteArray log_;
    QString runtimeDir_;
    QString xDisplay_;
};

}  // namespace

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nativeWhereWaylandIsAlone();
    void throughXwaylandWhereAnXDisplayIsAtHand();

private:
    // The game copied into a folder of its own, so that its files land there.
    QString game_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QTemporaryDir> runtimeDir_;
};

void TestWayland::initTestCase() {
    for (const char* tool : {"weston", "Xwayland"}) {
        QVERIFY2(
            !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
            qPrintable(QStringLiteral("%1 is missing: run scripts/install-deps.sh").arg(tool)));
    }
}

void TestWayland::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    runtimeDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid() && runtimeDir_->isValid());
    // The runtime folder must be the user's alone, or Wayland programs refuse it.
    QVERIFY(QFile::setPermissions(runtimeDir_->path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    game_ = folder_->filePath(QStringLiteral("sochtilka"));
    QVERIFY(QFile::copy(QStringLiteral(SOCH_GAME), game_));
}

void TestWayland::nativeWhereWaylandIsAlone() {
    Weston weston;
    const QString problem = weston.Start(runtimeDir_->path(), false);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The game's side of the Wayland protocol, as libwayland logs it.
    QProcess game;
    QProcessEnvironment environment = weston.Environment();
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    game.setProcessEnvironment(environment);
    game.start(game_, {});
    QVERIFY(game.waitForStarted(kStartMs));
    QByteArray protocol;
    const auto says = [&](const QString& pattern) {
        return QRegularExpression(pattern).match(QString::fromUtf8(protocol)).hasMatch();
    };
    // The game window, and the name prompt attached to it (to its parent toplevel).
    const QRegularExpression promptTitle(
        QStringLiteral("xdg_toplevel@(\\d+)\\.set_title\\(\"%1\"\\)").arg(kNamePrompt));
    const auto attached = [&] {
        const auto title = promptTitle.match(QString::fromUtf8(protocol));
        return title.hasMatch() &&
               says(QStringLiteral("xdg_toplevel@%1\\.set_parent\\(xdg_toplevel@")
                        .arg(title.captured(1)));
    };
    const bool shown = QTest::qWaitFor(
        [&] {
            protocol += game.readAllStandardError();
            return attached() || game.state() == QProcess::NotRunning;
        },
        kStartMs);
    game.kill();
    game.waitForFinished(kStepMs);
    QVERIFY2(shown && attached(),
             "the name prompt never came up attached to a window:\n" + protocol.right(4000));
    QVERIFY(says(QStringLiteral("set_title\\(\"%1\"\\)").arg(kTitle)));
    QVERIFY2(!says(QStringLiteral("set_app_id\\(\"(?!%1\")").arg(SOCH_APP_ID)),
             "a window without the menu entry's id");
    QVERIFY(says(QStringLiteral("set_app_id\\(\"%1\"\\)").arg(SOCH_APP_ID)));
}

void TestWayland::throughXwaylandWhereAnXDisplayIsAtHand() {
    Weston weston;
    QString problem = weston.Start(runtimeDir_->path(), true);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    X11Session session;
    problem = session.Connect(weston.XDisplay());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QProcess game;
    game.setProcessEnvironment(weston.Environment());
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(game_, {});
    QVERIFY(game.waitForStarted(kStartMs));
    const auto window = [&](const QString& title) {
        const auto found = session.FindWindow(title);
        return found && found->pid == game.processId() ? found : std::nullopt;
    };
    QVERIFY2(QTest::qWaitFor([&] { return window(kNamePrompt).has_value(); }, kStartMs),
             "no name prompt on the X display: the game does not run through Xwayland");
    const auto gameWindow = window(kTitle);
    QVERIFY(gameWindow.has_value());
    QCOMPARE(session.Property32(window(kNamePrompt)->id, "WM_TRANSIENT_FOR"),
             QList<unsigned long>{gameWindow->id});

    // Weston's headless session has no keyboard or pointer to give a window, and Xwayland takes
    // none from xdotool: the windows are closed as by their close boxes. The prompt's gives the
    // name "Игрок"; the game window's ends the program after the fade.
    QVERIFY(session.RequestClose(window(kNamePrompt)->id));
    QVERIFY2(QTest::qWaitFor([&] { return !window(kNamePrompt).has_value(); }, kStepMs),
             "the name prompt stays");
    QVERIFY(session.RequestClose(gameWindow->id));
    QVERIFY2(game.waitForFinished(kStartMs), "the game did not end after its window closed");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
