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
#include "platform/platformfiles.h"
#include "tests/support/asnobody.h"
#include "tests/support/filebytes.h"
#include "textfiles/textfiles.h"

// The folders a player meets, given modes that let the player write in them or not. The choice is
// made as the player: nobody when the test runs as root, whom no mode stops.
namespace {

using Files = QMap<QString, QByteArray>;

// The program folder: the player's own, shut to the player, or the player's but others may write
// it too.
enum class ProgramFolder { Own, Shut, SharedWritable };
enum class DataHome { Writable, Shut, None };
enum class Chosen { Program, Data, Nowhere };

const QString kSettings = QStringLiteral("Программа.ini");
const QString kHistory = QStringLiteral("История.txt");
const QString kAppId = QStringLiteral("org.example.Counting");

const QByteArray kShippedSettings(
    "[\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xe0]\r\ndlinax=9\r\nlegko=2\r\n");
// Lone CR, lone LF, a zero byte, no break at the end, and longer than a piece of a read.
const QByteArray kShippedHistory =
    QByteArray("\xc8\xe2\xe0\xed :> 01.02.2026 10:00:00\r\n   x\ry\n", 37) + QByteArray("\0z", 2) +
    QByteArray(200000, '\xe9');
const QByteArray kPlayersHistory("\xc0\xed\xff :> 03.04.2026 11:00:00\r\n");

// Names and bytes of every file in the folder, hidden ones too; nothing when it is not there. In a
// folder the game has written, the lock file that its copies take turns at may be left out.
std::optional<Files> FolderContent(const QString& folder, bool withLockFile = true) {
    if (!QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    Files files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (withLockFile || name != QLatin1String(platform::kLockFileName)) {
            files[name] = ReadBytes(folder + "/" + name);
        }
    }
    return files;
}

bool SetMode(const QString& path, mode_t mode) {
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Gives a folder or file made by the test to the player (nothing to do when the test is the
// player).
bool GiveToPlayer(const QString& path) {
    return geteuid() != 0 || chown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

mode_t ModeOf(const QString& path) {
    struct stat status;
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::optional<std::string> ChooseAsPlayer(const std::string& programFolder,
                                          const std::string& dataHome) {
    return AsNobody([&] { return ChooseFilesFolder(programFolder, dataHome, Native(kAppId)); });
}

}  // namespace

class FilesFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void choice_data();
    void choice();
    void foreignDataFolderIsNotUsed();
    void systemInstallNeverWritesBesideItself();
};

void FilesFolderTest::initTestCase() {
    SetRetryPause([](int) {});
    // The modes of what the program makes are its own: a umask that takes nothing away shows it.
    umask(0);
}

void FilesFolderTest::choice_data() {
    QTest::addColumn<ProgramFolder>("programFolder");
    QTest::addColumn<DataHome>("dataHome");
    QTest::addColumn<Files>("besideProgram");
    QTest::addColumn<QStringList>("unreadable");
    QTest::addColumn<Files>("inDataFolder");
    QTest::addColumn<Chosen>("expected");
    QTest::addColumn<Files>("dataFolderAfter");

    const Files shipped{{kSettings, kShippedSettings}, {kHistory, kShippedHistory}};
    const Files none;

    const auto own = ProgramFolder::Own;
    const auto shut = ProgramFolder::Shut;
    const auto shared = ProgramFolder::SharedWritable;
    const auto writable = DataHome::Writable;
    QTest::newRow("program folder of the player's own: files stay beside it")
        << own << writable << shipped << QStringList() << none << Chosen::Program << none;
    QTest::newRow("program folder others may write too: the data folder, from the copies")
        << shared << writable << shipped << QStringList() << none << Chosen::Data << shipped;
    QTest::newRow("first time, nothing beside the program: an empty data folder")
        << shut << writable << none << QStringList() << none << Chosen::Data << none;
    QTest::newRow("first time: the copies beside the program, byte for byte")
        << shut << writable << shipped << QStringList() << none << Chosen::Data << shipped;
    QTest::newRow("a player's file is never replaced by the copy")
        << shut << writable << shipped << QStringList() << Files{{kHistory, kPlayersHistory}}
        << Chosen::Data << Files{{kSettings, kShippedSettings}, {kHistory, kPlayersHistory}};
    QTest::newRow("a player's file in other letters is that file")
        << shut << writable << shipped << QStringList()
        << Files{{QStringLiteral("ИСТОРИЯ.TXT"), kPlayersHistory}} << Chosen::Data
        << Files{{kSettings, kShippedSettings}, {QStringLiteral("ИСТОРИЯ.TXT"), kPlayersHistory}};
    QTest::newRow("a copy in other letters is copied under the file's name")
        << shut << writable << Files{{QStringLiteral("ПРОГРАММА.INI"), kShippedSettings}}
        << QStringList() << none << Chosen::Data << Files{{kSettings, kShippedSettings}};
    QTest::newRow("a copy that cannot be read is left out, the other is copied")
        << shut << writable << shipped << QStringList{kSettings} << none << Chosen::Data
        << Files{{kHistory, kShippedHistory}};
    QTest::newRow("no data folder to be had: the program folder, saving nothing")
        << shut << DataHome::Shut << shipped << QStringList() << none << Chosen::Program << none;
    QTest::newRow("no data home at all: the program folder, saving nothing")
        << shut << DataHome::None << shipped << QStringList() << none << Chosen::Program << none;
    QTest::newRow("others may write the program folder, no data folder: no folder at all")
        << shared << DataHome::Shut << shipped << QStringList() << none << Chosen::Nowhere << none;
}

void FilesFolderTest::choice() {
    QFETCH(ProgramFolder, programFolder);
    QFETCH(DataHome, dataHome);
    QFETCH(Files, besideProgram);
    QFETCH(QStringList, unreadable);
    QFETCH(Files, inDataFolder);
    QFETCH(Chosen, expected);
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
            QVERIFY(SetMode(folder, 0700) && GiveToPlayer(folder));
        }
        for (auto file = inDataFolder.cbegin(); file != inDataFolder.cend(); ++file) {
            WriteBytes(dataFolder + "/" + file.key(), file.value());
            QVERIFY(SetMode(dataFolder + "/" + file.key(), 0600) &&
                    GiveToPlayer(dataFolder + "/" + file.key()));
        }
    }
    const std::optional<Files> programBefore = FolderContent(program);
    // As root, a folder is shut to the player as /usr is: it belongs to root, who alone may write.
    const mode_t shutMode = geteuid() == 0 ? 0755 : 0555;
    if (programFolder != ProgramFolder::Shut) {
        QVERIFY(GiveToPlayer(program));
    }
    QVERIFY(SetMode(program, programFolder == ProgramFolder::Own    ? 0755
                             : programFolder == ProgramFolder::Shut ? shutMode
                                                                    : 0777));
    QVERIFY(SetMode(home, dataHome == DataHome::Writable ? 0777 : shutMode));

    const std::string dataHomeFolder =
        dataHome == DataHome::None ? std::string() : Native(dataHomePath);

    // Finding the history to read back makes nothing: the one the game would use, or before the
    // player's first game the one it would start from.
    const std::optional<Files> dataBefore = FolderContent(dataFolder);
    const std::optional<std::string> history =
        AsNobody([&] { return FindHistoryFile(Native(program), dataHomeFolder, Native(kAppId)); });
    QCOMPARE(FolderContent(program), programBefore);
    QCOMPARE(FolderContent(dataFolder), dataBefore);
    const bool playersHistory =
        expected == Chosen::Data &&
        std::any_of(inDataFolder.keyBegin(), inDataFolder.keyEnd(), [](const QString& name) {
            return name.compare(kHistory, Qt::CaseInsensitive) == 0;
        });
    QCOMPARE(history, std::optional<std::string>(
                          GameFilesIn(Native(playersHistory ? dataFolder : program)).history));

    const std::optional<std::string> chosen = ChooseAsPlayer(Native(program), dataHomeFolder);

    QVERIFY2(chosen.has_value(), "the player's child did not report");
    const QString expectedFolder = expected == Chosen::Program ? program
                                   : expected == Chosen::Data  ? dataFolder
                                                               : QString();
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(*chosen)), expectedFolder);
    QCOMPARE(FolderContent(program), programBefore);
    QCOMPARE(GameFilesIn(*chosen).settings.empty(), expected == Chosen::Nowhere);
    const std::optional<Files> dataAfter = FolderContent(dataFolder, false);
    if (expected != Chosen::Data) {
        QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/.local")),
                 "a data folder was made that is not used");
        return;
    }
    QCOMPARE(dataAfter, std::optional<Files>(dataFolderAfter));
    if (inDataFolder.isEmpty()) {
        // Made for the player alone, whatever the umask, and so are the files copied into it.
        for (const QString& folder : {home + QStringLiteral("/.local"), dataHomePath, dataFolder}) {
            QCOMPARE(ModeOf(folder), mode_t(0700));
        }
        for (auto file = dataFolderAfter.cbegin(); file != dataFolderAfter.cend(); ++file) {
            QCOMPARE(ModeOf(dataFolder + "/" + file.key()), mode_t(0600));
        }
    }
}

// A data folder that another account made (in a data home others may write) is not used, nor
// anything in it: the game saves nothing.
void FilesFolderTest::foreignDataFolderIsNotUsed() {
    if (geteuid() != 0) {
        QSKIP("needs a second account: run as root");
    }
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString program = root.path() + QStringLiteral("/program");
    const QString dataHomePath = root.path() + QStringLiteral("/share");
    const QString dataFolder = dataHomePath + "/" + kAppId;
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(dataFolder));
    for (const QString& folder : {root.path(), program}) {
        QVERIFY(SetMode(folder, 0755));
    }
    for (const QString& folder : {dataHomePath, dataFolder}) {
        QVERIFY(SetMode(folder, 0777));
    }
    WriteBytes(dataFolder + "/" + kSettings, kShippedSettings);

    const std::optional<std::string> chosen = ChooseAsPlayer(Native(program), Native(dataHomePath));

    QVERIFY(chosen.has_value());
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(*chosen)), program);
}

// An install for all users never writes beside itself, even for an account that may write there
// (root); the administrator's defaults come from the folder its mark names, not from beside the
// program.
void FilesFolderTest::systemInstallNeverWritesBesideItself() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString program = root.path() + QStringLiteral("/program");
    const QString defaults = root.path() + QStringLiteral("/etc");
    const QString dataHomePath = root.path() + QStringLiteral("/share");
    const QString dataFolder = dataHomePath + "/" + kAppId;
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(defaults) && QDir().mkpath(dataHomePath));
    WriteBytes(program + "/" + QString::fromLatin1(kSystemInstallMark),
               QFile::encodeName(defaults) + "\n");
    WriteBytes(program + "/" + kSettings, "beside the program\r\n");
    WriteBytes(defaults + "/" + kSettings, kShippedSettings);
    for (const QString& folder : {root.path(), program, defaults, dataHomePath}) {
        QVERIFY(SetMode(folder, 0755) && GiveToPlayer(folder));
    }
    const std::optional<Files> programBefore = FolderContent(program);

    const std::optional<std::string> chosen = ChooseAsPlayer(Native(program), Native(dataHomePath));

    QVERIFY(chosen.has_value());
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(*chosen)), dataFolder);
    QCOMPARE(FolderContent(dataFolder, false),
             std::optional<Files>(Files{{kSettings, kShippedSettings}}));
    QCOMPARE(FolderContent(program), programBefore);

    // No data folder to be had: nothing at all, rather than the program's folder.
    QVERIFY(SetMode(dataHomePath, 0555));
    QVERIFY(QDir(dataFolder).removeRecursively());
    const std::optional<std::string> nowhere =
        ChooseAsPlayer(Native(program), Native(dataHomePath));
    QVERIFY(nowhere.has_value());
    QCOMPARE(QString::fromStdString(*nowhere), QString());
}

QTEST_GUILESS_MAIN(FilesFolderTest)
#include "tst_filesfolder.moc"
