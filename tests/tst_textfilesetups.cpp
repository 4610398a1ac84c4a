// The text files where the system around them is unusual: long names, links, entries of the user's
// beside the file, relative paths, folders named with a "\", file systems that refuse a folder
// lock, a flush or an owner.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/platformfiles.h"
#include "tests/support/linelisttesting.h"
#include "textfiles/linelist.h"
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

ino_t InodeOf(const QString& path) {
    struct stat status {};
    stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

enum class Routine { Ensure, Save, Append };

}  // namespace

Q_DECLARE_METATYPE(Routine)

class TextFileSetupsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    int pauses_ = 0;
    QString startDirectory_ = QDir::currentPath();

    QString FilePath(const QString& name) const { return folder_->filePath(name); }
    std::string Native(const QString& name) const { return FilePath(name).toStdString(); }

    // What each routine leaves when it is given path; Ensure and Append leave the file as Save.
    static void Run(Routine routine, const std::string& path) {
        switch (routine) {
            case Routine::Ensure:
                EnsureFile(path);
                break;
            case Routine::Save:
                SaveLines({"line"}, path);
                break;
            case Routine::Append:
                AppendLine(path, "line");
                break;
        }
    }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        pauses_ = 0;
        SetRetryPause([this](int) { ++pauses_; });
    }

    void cleanup() {
        SetRetryPause({});
        platform::SetRefused(platform::Refusal::FolderLock, false);
        platform::SetRefused(platform::Refusal::FolderFlush, false);
        platform::SetRefused(platform::Refusal::KeepOwner, false);
        QDir::setCurrent(startDirectory_);
        folder_.reset();
    }

    // The new file a save makes has a name of its own, however long the file's name is.
    void longNames_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("248 bytes") << 248;
        QTest::newRow("255 bytes, the longest a name may be") << 255;
    }

    void longNames() {
        QFETCH(int, length);
        const QString name = QString(length - 4, 'n') + ".txt";
        const std::string path = Native(name);
        QVERIFY(SaveLines({"a"}, path));
        AppendLine(path, "b");
        QCOMPARE(ReadBytes(FilePath(name)), QByteArray("a\r\nb\r\n"));
        QCOMPARE(Entries(folder_->path()), QStringList{name});
    }

    // Entries of the user's that look like a file the program might make are never touched.
    void otherEntriesLeftAlone_data() {
        QTest::addColumn<bool>("directory");
        QTest::newRow("a file") << false;
        QTest::newRow("a directory") << true;
    }

    void otherEntriesLeftAlone() {
        QFETCH(bool, directory);
        const QStringList names{".keep.txt.saving", ".~1-1",
                                ".~" + QString::number(getpid()) + "-1"};
        for (const QString& name : names) {
            if (directory) {
                QVERIFY(QDir(folder_->path()).mkdir(name));
            } else {
                WriteBytes(FilePath(name), "the user's\r\n");
            }
        }
        QVERIFY(SaveLines({"a"}, Native("keep.txt")));
        AppendLine(Native("keep.txt"), "b");
        QCOMPARE(ReadBytes(FilePath("keep.txt")), QByteArray("a\r\nb\r\n"));
        QCOMPARE(Entries(folder_->path()), QStringList(names + QStringList{"keep.txt"}));
        for (const QString& name : names) {
            QCOMPARE(QFileInfo(FilePath(name)).isDir(), directory);
            if (!directory) {
                QCOMPARE(ReadBytes(FilePath(name)), QByteArray("the user's\r\n"));
            }
        }
    }

    // A file reached through a link is replaced where it really is; the link stays a link and
    // its folder gets nothing new.
    void linkToAnotherFolder() {
        QVERIFY(QDir(folder_->path()).mkdir("one"));
        QVERIFY(QDir(folder_->path()).mkdir("two"));
        WriteBytes(FilePath("two/История.txt"), "old\r\n");
        QVERIFY(QFile::link(FilePath("two/История.txt"), FilePath("one/История.txt")));
        const std::string path = Native("one/История.txt");
        AppendLine(path, "a");
        QVERIFY(SaveLines({"old", "a", "b"}, path));
        AppendLine(path, "c");
        QVERIFY(QFileInfo(FilePath("one/История.txt")).isSymLink());
        QCOMPARE(ReadBytes(FilePath("two/История.txt")), QByteArray("old\r\na\r\nb\r\nc\r\n"));
        QCOMPARE(Entries(FilePath("one")), QStringList{"История.txt"});
        QCOMPARE(Entries(FilePath("two")), QStringList{"История.txt"});
    }

    // Reading still ends each piece at a zero byte, but an append keeps every old byte.
    void zeroByteInAHistory() {
        QByteArray old;
        for (int i = 0; i < 2000; ++i) {
            old += "Игрок" + QByteArray::number(i) + " :> 01.02.2024 12:00:00\r\n";
        }
        const qsizetype lineTen = old.indexOf("Игрок9 ");
        old[lineTen + 3] = '\0';
        WriteBytes(FilePath("История.txt"), old);
        LineList read;
        QVERIFY(LoadLines(read, Native("История.txt")));
        QVERIFY(read.size() < 2000);
        AppendLine(Native("История.txt"), "new");
        QCOMPARE(ReadBytes(FilePath("История.txt")), old + "new\r\n");
    }

    // A relative path is taken from the current folder; nothing appears in the root.
    void relativePaths_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("bare name") << "h.txt";
        QTest::newRow("in a subfolder") << "sub/h.txt";
        QTest::newRow("in a subfolder, backslash") << "sub\\h.txt";
    }

    void relativePaths() {
        QFETCH(QString, path);
        QVERIFY(!QFile::exists("/h.txt"));
        QVERIFY(QDir(folder_->path()).mkdir("sub"));
        const QString where = QString(path).replace('\\', '/');
        for (int i = 0; i < 3; ++i) {
            // Each call starts from the folder, as the first one leaves the current folder at the
            // file's.
            QVERIFY(QDir::setCurrent(folder_->path()));
            switch (i) {
                case 0:
                    QVERIFY(SaveLines({"a"}, path.toStdString()));
                    break;
                case 1:
                    AppendLine(path.toStdString(), "b");
                    break;
                case 2:
                    LineList lines;
                    QVERIFY(LoadLines(lines, path.toStdString()));
                    QCOMPARE(Lines(lines), QByteArrayList({"a", "b"}));
                    break;
            }
        }
        QCOMPARE(ReadBytes(FilePath(where)), QByteArray("a\r\nb\r\n"));
        QVERIFY(!QFile::exists("/h.txt"));
    }

    // The program joins its folder and a file's name with a "\"; its folder's own name may hold
    // one too, and a folder that a "\" would otherwise split into may exist as well.
    void folderNamedWithABackslash_data() {
        QTest::addColumn<bool>("splitFolderToo");
        QTest::newRow("alone") << false;
        QTest::newRow("beside a\\b split at the backslash") << true;
    }

    void folderNamedWithABackslash() {
        QFETCH(bool, splitFolderToo);
        QVERIFY(QDir(folder_->path()).mkdir("a\\b"));
        if (splitFolderToo) {
            QVERIFY(QDir(folder_->path()).mkpath("a/b"));
        }
        const std::string path = Native("a\\b") + "\\История.txt";
        EnsureFile(path);
        QVERIFY(FileExistsNoCase(path));
        QCOMPARE(QDir::currentPath(), FilePath("a\\b"));
        AppendLine(path, "one");
        QVERIFY(SaveLines({"one", "two"}, path));
        LineList lines;
        QVERIFY(LoadLines(lines, path));
        QCOMPARE(Lines(lines), QByteArrayList({"one", "two"}));
        QCOMPARE(Entries(FilePath("a\\b")), QStringList{"История.txt"});
        if (splitFolderToo) {
            QVERIFY(Entries(FilePath("a/b")).isEmpty());
        }
    }

    // An entry with the file's name that is not a file: no routine replaces it or puts a second
    // entry, in another letter case, beside it.
    void entryThatIsNotAFile_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("fifo");  // otherwise a link that leads nowhere
        QTest::addColumn<Routine>("routine");
        const QList<std::pair<const char*, Routine>> routines = {
            {"ensure", Routine::Ensure}, {"save", Routine::Save}, {"append", Routine::Append}};
        for (const auto& [name, routine] : routines) {
            QTest::addRow("dangling link, %s", name) << "Программа.ini"
                                                     << "Программа.ini" << false << routine;
            QTest::addRow("dangling link, other case, %s", name)
                << "программа.INI"
                << "Программа.ini" << false << routine;
            QTest::addRow("FIFO, other case, %s", name) << "fifo.txt"
                                                        << "FIFO.TXT" << true << routine;
        }
    }

    void entryThatIsNotAFile() {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, fifo);
        QFETCH(Routine, routine);
        const QByteArray native = QFile::encodeName(FilePath(stored));
        if (fifo) {
            QCOMPARE(mkfifo(native.constData(), 0644), 0);
        } else {
            QCOMPARE(symlink("nowhere", native.constData()), 0);
        }
        Run(routine, Native(asked));
        QCOMPARE(Entries(folder_->path()), QStringList{stored});
        QCOMPARE(QFileInfo(FilePath(stored)).isSymLink(), !fifo);
        QVERIFY(!QFile::exists(FilePath("nowhere")));
        if (routine == Routine::Save) {
            QVERIFY(!SaveLines({"line"}, Native(asked)));
        }
    }

    // Where the folder refuses a lock (NFS), a lock file in it serves instead; one that is there
    // already is used as it is.
    void folderLockRefused_data() {
        QTest::addColumn<bool>("lockFileThere");
        QTest::newRow("lock file made") << false;
        QTest::newRow("lock file there") << true;
    }

    void folderLockRefused() {
        QFETCH(bool, lockFileThere);
        const QString lockFile = FilePath(platform::kLockFileName);
        if (lockFileThere) {
            WriteBytes(lockFile, "kept\r\n");
        }
        const ino_t lockInode = InodeOf(lockFile);
        platform::SetRefused(platform::Refusal::FolderLock, true);
        const std::string path = Native("История.txt");
        QVERIFY(SaveLines({"a"}, path));
        AppendLine(path, "b");
        LineList lines;
        QVERIFY(LoadLines(lines, path));
        QCOMPARE(Lines(lines), QByteArrayList({"a", "b"}));
        QCOMPARE(pauses_, 0);
        QCOMPARE(Entries(folder_->path()), QStringList({platform::kLockFileName, "История.txt"}));
        if (lockFileThere) {
            QCOMPARE(ReadBytes(lockFile), QByteArray("kept\r\n"));
            QCOMPARE(InodeOf(lockFile), lockInode);
        }
    }

    // A folder that cannot be flushed after the rename: the new content is in place, the save
    // says it may not last, and an append is not tried again, so its line is there once.
    void folderFlushRefused() {
        const std::string path = Native("История.txt");
        QVERIFY(SaveLines({"a"}, path));
        platform::SetRefused(platform::Refusal::FolderFlush, true);
        QVERIFY(!SaveLines({"a", "b"}, path));
        AppendLine(path, "c");
        QCOMPARE(ReadBytes(FilePath("История.txt")), QByteArray("a\r\nb\r\nc\r\n"));
        QCOMPARE(pauses_, 0);
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
    }

    // A new file that could not keep the old one's owner would hand the file to this process:
    // the old file is written in place instead.
    void ownerCannotBeKept() {
        const QString file = FilePath("История.txt");
        WriteBytes(file, "a\rold");
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        const ino_t inode = InodeOf(file);
        platform::SetRefused(platform::Refusal::KeepOwner, true);
        AppendLine(file.toStdString(), "b");
        QCOMPARE(ReadBytes(file), QByteArray("a\rold\r\nb\r\n"));
        QVERIFY(SaveLines({"new"}, file.toStdString()));
        QCOMPARE(ReadBytes(file), QByteArray("new\r\n"));
        QCOMPARE(InodeOf(file), inode);
        QCOMPARE(QFile(file).permissions() & 0x7077,
                 QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
        QCOMPARE(pauses_, 0);
    }
};

QTEST_GUILESS_MAIN(TextFileSetupsTest)
#include "tst_textfilesetups.moc"
