#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "app/filesfolder.h"
#include "tests/support/filebytes.h"
#include "textfiles/textfiles.h"

// The folders a player meets, given modes that let the player write in them or not. The choice is
// made as the player: nobody when the test runs as root, whom no mode stops.
namespace {

using Files = QMap<QString, QByteArray>;

enum class DataHome { Writable, Shut, None };

const QString kSettings = QStringLiteral("Программа.ini");
const QString kHistory = QStringLiteral("История.txt");
const QString kAppId = QStringLiteral("org.example.Counting");
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

const QByteArray kShippedSettings(
    "[\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xe0]\r\ndlinax=9\r\nlegko=2\r\n");
// Lone CR, lone LF, a zero byte, no break at the end, and longer than a piece of a read.
const QByteArray kShippedHistory =
    QByteArray("\xc8\xe2\xe0\xed :> 01.02.2026 10:00:00\r\n   x\ry\n", 37) + QByteArray("\0z", 2) +
    QByteArray(200000, '\xe9');
const QByteArray kPlayersHistory("\xc0\xed\xff :> 03.04.2026 11:00:00\r\n");

// Names and bytes of every file in the folder, hidden ones too; nothing when it is not there.
std::optional<Files> FolderContent(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    Files files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        files[name] = ReadBytes(folder + "/" + name);
    }
    return files;
}

bool SetMode(const QString& path, mode_t mode) {
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A look-up as the player: in a child that has become nobody when the test runs as root.
std::optional<std::string> AsPlayer(const std::function<std::string()>& lookUp) {
    if (geteuid() != 0) {
        return lookUp();
    }
    int channel[2];
    if (pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        const std::string chosen = lookUp();
        const bool sent = write(channel[1], chosen.data(), chosen.size()) == ssize_t(chosen.size());
        _exit(sent ? 0 : 3);
    }
    close(channel[1]);
    std::string chosen;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
        chosen.append(buffer, std::size_t(got));
    }
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return chosen;
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

class FilesFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void choice_data();
    void choice();
};

void FilesFolderTest::initTestCase() {
    SetRetryPause([](int) {});
}

void FilesFolderTest::choice_data() {
    QTest::addColumn<bool>("programFolderWritable");
    QTest::addColumn<DataHome>("dataHome");
    QTest::addColumn<Files>("besideProgram");
    QTest::addColumn<QStringList>("unreadable");
    QTest::addColumn<Files>("inDataFolder");
    QTest::addColumn<bool>("keptBesideProgram");
    QTest::addColumn<Files>("dataFolderAfter");

    const Files shipped{{kSettings, kShippedSettings}, {kHistory, kShippedHistory}};
    const Files none;

    QTest::newRow("program folder can be written: files stay beside it")
        << true << DataHome::Writable << shipped << QStringList() << none << true << none;
    QTest::newRow("first time, nothing beside the program: an empty data folder")
        << false << DataHome::Writable << none << QStringList() << none << false << none;
    QTest::newRow("first time: the copies beside the program, byte for byte")
        << false << DataHome::Writable << shipped << QStringList() << none << false << shipped;
    QTest::newRow("a player's file is never replaced by the copy")
        << false << DataHome::Writable << shipped << QStringList()
        << Files{{kHistory, kPlayersHistory}} << false
        << Files{{kSettings, kShippedSettings}, {kHistory, kPlayersHistory}};
    QTest::newRow("a player's file in other letters is that file")
        << false << DataHome::Writable << shipped << QStringList()
        << Files{{QStringLiteral("ИСТОРИЯ.TXT"), kPlayersHistory}} << false
        << Files{{kSettings, kShippedSettings}, {QStringLiteral("ИСТОРИЯ.TXT"), kPlayersHistory}};
    QTest::newRow("a copy in other letters is copied under the file's name")
        << false << DataHome::Writable << Files{{QStringLiteral("ПРОГРАММА.INI"), kShippedSettings}}
        << QStringList() << none << false << Files{{kSettings, kShippedSettings}};
    QTest::newRow("a copy that cannot be read is left out, the other is copied")
        << false << DataHome::Writable << shipped << QStringList{kSettings} << none << false
        << Files{{kHistory, kShippedHistory}};
    QTest::newRow("no data folder to be had: the program folder, saving nothing")
        << false << DataHome::Shut << shipped << QStringList() << none << true << none;
    QTest::newRow("no data home at all: the program folder, saving nothing")
        << false << DataHome::None << shipped << QStringList() << none << true << none;
}

void FilesFolderTest::choice() {
    QFETCH(bool, programFolderWritable);
    QFETCH(DataHome, dataHome);
    QFETCH(Files, besideProgram);
    QFETCH(QStringList, unreadable);
    QFETCH(Files, inDataFolder);
    QFETCH(bool, keptBesideProgram);
    QFETCH(Files, dataFolderAfter);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString program = root.path() + QStringLiteral("/program");
    const QString home = root.path() + QStringLiteral("/home");
    const QString dataHomePath = home + QStringLiteral("/.local/share");
    const QString dataFolder = dataHomePath + "/" + kAppId;
    // A folder shut to the player stays shut while the test fills it, and is opened again for
    // the clean-up.
    const auto reopen = qScopeGuard([&] {
        for (const QString& folder : {program, home}) {
            SetMode(folder, 0755);
        }
    });
    QVERIFY(SetMode(root.path(), 0755));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(home));
    WriteBytes(program + QStringLiteral("/sochtilka"), "program");
    for (auto file = besideProgram.cbegin(); file != besideProgram.cend(); ++file) {
        WriteBytes(program + "/" + file.key(), file.value());
        QVERIFY(SetMode(program + "/" + file.key(), unreadable.contains(file.key()) ? 0 : 0644));
    }
    if (!inDataFolder.isEmpty()) {
        QVERIFY(QDir().mkpath(dataFolder));
        for (const QString& folder : {home + QStringLiteral("/.local"), dataHomePath, dataFolder}) {
            QVERIFY(SetMode(folder, 0777));
        }
        for (auto file = inDataFolder.cbegin(); file != inDataFolder.cend(); ++file) {
            WriteBytes(dataFolder + "/" + file.key(), file.value());
            QVERIFY(SetMode(dataFolder + "/" + file.key(), 0666));
        }
    }
    const std::optional<Files> programBefore = FolderContent(program);
    // As root, a folder is shut to the player as /usr is: it belongs to root, who alone may write.
    const mode_t shut = geteuid() == 0 ? 0755 : 0555;
    QVERIFY(SetMode(program, programFolderWritable ? 0777 : shut));
    QVERIFY(SetMode(home, dataHome == DataHome::Writable ? 0777 : shut));

    const std::string programFolder = Native(program);
    const std::string dataHomeFolder =
        dataHome == DataHome::None ? std::string() : Native(dataHomePath);

    // Finding the history to read back makes nothing: the one the game would use, or before the
    // player's first game the one it would start from.
    const std::optional<Files> dataBefore = FolderContent(dataFolder);
    const std::optional<std::string> history =
        AsPlayer([&] { return FindHistoryFile(programFolder, dataHomeFolder, Native(kAppId)); });
    QCOMPARE(FolderContent(program), programBefore);
    QCOMPARE(FolderContent(dataFolder), dataBefore);
    const bool playersHistory =
        !programFolderWritable &&
        std::any_of(inDataFolder.keyBegin(), inDataFolder.keyEnd(), [](const QString& name) {
            return name.compare(kHistory, Qt::CaseInsensitive) == 0;
        });
    QCOMPARE(history,
             std::optional<std::string>(
                 GameFilesIn(playersHistory ? Native(dataFolder) : programFolder).history));

    const std::optional<std::string> chosen =
        AsPlayer([&] { return ChooseFilesFolder(programFolder, dataHomeFolder, Native(kAppId)); });

    QVERIFY2(chosen.has_value(), "the player's child did not report");
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(*chosen)),
             keptBesideProgram ? program : dataFolder);
    QCOMPARE(FolderContent(program), programBefore);
    const std::optional<Files> dataAfter = FolderContent(dataFolder);
    if (keptBesideProgram) {
        QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/.local")),
                 "a data folder was made that is not used");
        return;
    }
    QCOMPARE(dataAfter, std::optional<Files>(dataFolderAfter));
    if (inDataFolder.isEmpty()) {
        struct stat status;
        QVERIFY(stat(QFile::encodeName(dataFolder).constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, 0777 & ~CurrentUmask());
    }
}

QTEST_GUILESS_MAIN(FilesFolderTest)
#include "tst_filesfolder.moc"
