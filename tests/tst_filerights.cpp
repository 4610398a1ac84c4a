// Who may change a file: the system's judgement for the process, not the owner's bits alone; and
// a file that may be written in a folder that takes no new entry is written in place.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/filechild.h"
#include "textfiles/textfiles.h"

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct stat StatusOf(const QString& path) {
    struct stat status {};
    stat(QFile::encodeName(path).constData(), &status);
    return status;
}

void SetMode(const QString& path, mode_t mode) {
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Runs one job in a child that, when the tests run as root, runs as nobody; its exit code.
int RunAsUser(const QStringList& job) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(FileChildArguments(QStringList{"no-pauses", "as-nobody"} + job));
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return child.exitCode();
}

// Sets or clears the append-only or immutable flag; false where the file system or the rights
// do not allow it.
bool SetFileFlag(const QString& path, int flag, bool on) {
    const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    close(descriptor);
    return done;
}

}  // namespace

class FileRightsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString shared_;   // a folder the child can reach
    QString flagged_;  // a file with a flag to clear before the folder goes

    QString File() const { return shared_ + "/История.txt"; }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        SetMode(folder_->path(), 0755);
        shared_ = folder_->filePath("shared");
        QVERIFY(QDir().mkdir(shared_));
        SetRetryPause([](int) {});
    }

    void cleanup() {
        SetRetryPause({});
        if (!flagged_.isEmpty()) {
            SetFileFlag(flagged_, FS_APPEND_FL | FS_IMMUTABLE_FL, false);
            flagged_.clear();
        }
        SetMode(shared_, 0755);
        folder_.reset();
    }

    // Another user's file that only its owner may write, in a folder anyone may write: nothing
    // changes, not even the owner, and the save says so.
    void anotherUsersFile() {
        if (getuid() != 0) {
            QSKIP("needs root, to make a file of another user's");
        }
        SetMode(shared_, 0777);
        WriteBytes(File(), "old\r\n");
        SetMode(File(), 0644);
        const struct stat before = StatusOf(File());
        QCOMPARE(RunAsUser({"save", File(), "new"}), 5);
        QCOMPARE(RunAsUser({"append-one", File(), "new"}), 0);
        QCOMPARE(ReadBytes(File()), QByteArray("old\r\n"));
        const struct stat after = StatusOf(File());
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(Entries(shared_), QStringList{"История.txt"});
    }

    // A file the user may write in a folder the user may not: written in place, its owner kept,
    // rather than every line dropped.
    void writableFileInAClosedFolder() {
        WriteBytes(File(), "old");
        SetMode(File(), 0666);
        SetMode(shared_, 0555);
        const struct stat before = StatusOf(File());
        QCOMPARE(RunAsUser({"append-one", File(), "one"}), 0);
        QCOMPARE(ReadBytes(File()), QByteArray("old\r\none\r\n"));
        QCOMPARE(RunAsUser({"save", File(), "new"}), 0);
        QCOMPARE(ReadBytes(File()), QByteArray("new\r\n"));
        QCOMPARE(RunAsUser({"append-one", File(), "two"}), 0);
        QCOMPARE(ReadBytes(File()), QByteArray("new\r\ntwo\r\n"));
        const struct stat after = StatusOf(File());
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(Entries(shared_), QStringList{"История.txt"});
    }

    // A file that refuses the rename keeps its old content whole: an append-only one takes the
    // line at its end, an immutable one takes nothing.
    void flaggedFile_data() {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QByteArray>("afterAppend");
        QTest::newRow("append-only") << int(FS_APPEND_FL) << QByteArray("a\nold\r\nline\r\n");
        QTest::newRow("immutable") << int(FS_IMMUTABLE_FL) << QByteArray("a\nold");
    }

    void flaggedFile() {
        QFETCH(int, flag);
        QFETCH(QByteArray, afterAppend);
        WriteBytes(File(), "a\nold");
        if (!SetFileFlag(File(), flag, true)) {
            QSKIP("the file system or the rights do not allow the flag");
        }
        flagged_ = File();
        AppendLine(File().toStdString(), "line");
        QCOMPARE(ReadBytes(File()), afterAppend);
        QVERIFY(!SaveLines({"new"}, File().toStdString()));
        QCOMPARE(ReadBytes(File()), afterAppend);
        QCOMPARE(Entries(shared_), QStringList{"История.txt"});
    }
};

int main(int argc, char** argv) {
    if (IsFileChild(argc, argv)) {
        return RunFileChild(argc, argv);
    }
    QCoreApplication application(argc, argv);
    FileRightsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filerights.moc"
