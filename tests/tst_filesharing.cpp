#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>

#include "platform/platformfiles.h"
#include "tests/support/filechild.h"
#include "textfiles/linelist.h"
#include "textfiles/textfiles.h"

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QByteArray Joined(const LineList& lines) {
    return QByteArray::fromStdString(JoinLines(lines));
}

std::unique_ptr<QProcess> StartChild(const QStringList& job) {
    auto child = std::make_unique<QProcess>();
    child->setProgram(QCoreApplication::applicationFilePath());
    child->setArguments(FileChildArguments(job));
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start();
    return child;
}

enum class Operation { Save, Load, Append };

}  // namespace

Q_DECLARE_METATYPE(Operation)

class FileSharingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString startDirectory_ = QDir::currentPath();

    QString FilePath(const QString& name) const { return folder_->filePath(name); }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    void cleanup() {
        SetRetryPause({});
        platform::SetRefused(platform::Refusal::FolderLock, false);
        QDir::setCurrent(startDirectory_);
        folder_.reset();
    }

    // Another process holds the file through every try, or lets it go after some of them.
    void heldByAnotherProcess_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("releaseAfter");        // pauses; 0: never
        QTest::addColumn<bool>("folderLockRefused");  // as on NFS, for both processes
        for (const bool refused : {false, true}) {
            const char* how = refused ? ", folder lock refused" : "";
            QTest::addRow("save, held throughout%s", how) << Operation::Save << 0 << refused;
            QTest::addRow("save, released midway%s", how) << Operation::Save << 100 << refused;
            QTest::addRow("load, held throughout%s", how) << Operation::Load << 0 << refused;
            QTest::addRow("load, released midway%s", how) << Operation::Load << 100 << refused;
            QTest::addRow("append, held throughout%s", how) << Operation::Append << 0 << refused;
            QTest::addRow("append, released midway%s", how) << Operation::Append << 100 << refused;
            QTest::addRow("append, released at the last try%s", how)
                << Operation::Append << kFileTries - 1 << refused;
        }
    }

    void heldByAnotherProcess() {
        QFETCH(Operation, operation);
        QFETCH(int, releaseAfter);
        QFETCH(bool, folderLockRefused);
        const QString file = FilePath("История.txt");
        QFile::remove(file);
        platform::SetRefused(platform::Refusal::FolderLock, folderLockRefused);
        QVERIFY(SaveLines({"old"}, file.toStdString()));

        const QStringList refusal =
            folderLockRefused ? QStringList{"refuse-folder-lock"} : QStringList{};
        const auto holder = StartChild(refusal + QStringList{"hold-lock", folder_->path()});
        QVERIFY(holder->waitForReadyRead(30000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("locked"));

        int pauses = 0;
        bool released = false;
        SetRetryPause([&](int) {
            if (++pauses == releaseAfter) {
                holder->closeWriteChannel();
                released = holder->waitForFinished(30000) && holder->exitCode() == 0;
            }
        });
        bool succeeded = false;
        LineList lines{"kept"};
        switch (operation) {
            case Operation::Save:
                succeeded = SaveLines({"new"}, file.toStdString());
                break;
            case Operation::Load:
                succeeded = LoadLines(lines, file.toStdString());
                break;
            case Operation::Append:
                AppendLine(file.toStdString(), "new");
                succeeded = ReadBytes(file) != "old\r\n";
                break;
        }
        const bool held = releaseAfter == 0;
        QCOMPARE(released, !held);
        QCOMPARE(pauses, held ? kFileTries : releaseAfter);
        QCOMPARE(succeeded, !held);
        if (operation == Operation::Load) {
            QCOMPARE(lines, held ? LineList{"kept"} : LineList{"old"});
        } else {
            const QByteArray after = operation == Operation::Save ? "new\r\n" : "old\r\nnew\r\n";
            QCOMPARE(ReadBytes(file), held ? QByteArray("old\r\n") : after);
        }
        QStringList expected{"История.txt"};
        if (folderLockRefused) {
            expected.prepend(platform::kLockFileName);
        }
        QCOMPARE(Entries(folder_->path()), expected);
        if (held) {
            holder->closeWriteChannel();
            QVERIFY(holder->waitForFinished(30000));
        }
    }

    // A wait for the lock ends as soon as the holder lets it go, and ends without it when the
    // holder keeps it.
    void waitForTheLock_data() {
        QTest::addColumn<bool>("released");
        QTest::newRow("let go while waiting") << true;
        QTest::newRow("kept") << false;
    }

    void waitForTheLock() {
        QFETCH(bool, released);
        const std::string folder = folder_->path().toStdString();
        const auto holder = StartChild({"hold-lock", folder_->path()});
        QVERIFY(holder->waitForReadyRead(30000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("locked"));
        if (released) {
            holder->closeWriteChannel();  // the holder ends, and its lock with it
        }
        const int wait = released ? 60000 : 1;
        QCOMPARE(platform::FolderLock::Acquire(folder, true, wait).has_value(), released);
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(30000));
        QVERIFY(platform::FolderLock::Acquire(folder, true, 0).has_value());
    }

    // Copies of the program appending to one history file at once lose no line: copies that only
    // take turns are all served, copies that reach the file through a link in another folder
    // exclude the others too, and a lock file serves where the folder refuses a lock.
    void appendsFromSeveralProcesses_data() {
        QTest::addColumn<int>("processes");
        QTest::addColumn<int>("linesEach");
        QTest::addColumn<int>("historyLines");
        QTest::addColumn<bool>("halfThroughALink");
        QTest::addColumn<bool>("folderLockRefused");
        QTest::newRow("six copies") << 6 << 20 << 4000 << false << false;
        // Short appends one after another: the lock is free only for moments.
        QTest::newRow("eight copies taking turns") << 8 << 60 << 2000 << false << false;
        QTest::newRow("half through a link") << 4 << 20 << 4000 << true << false;
        QTest::newRow("folder lock refused") << 4 << 20 << 4000 << false << true;
    }

    void appendsFromSeveralProcesses() {
        QFETCH(int, processes);
        QFETCH(int, linesEach);
        QFETCH(int, historyLines);
        QFETCH(bool, halfThroughALink);
        QFETCH(bool, folderLockRefused);
        const QString file = FilePath("История.txt");
        // A history of some length, so that each append takes a while to read it.
        const LineList earlier = SavedContent('A', historyLines);
        QVERIFY(SaveLines(earlier, file.toStdString()));
        QString link = file;
        if (halfThroughALink) {
            // Another copy's folder, whose history is a link to this one.
            QVERIFY(QDir(folder_->path()).mkdir("other"));
            link = FilePath("other/История.txt");
            QVERIFY(QFile::link(file, link));
        }
        const QStringList refusal =
            folderLockRefused ? QStringList{"refuse-folder-lock"} : QStringList{};
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < processes; ++i) {
            children.push_back(StartChild(refusal + QStringList{"append", i % 2 ? link : file,
                                                                "p" + QString::number(i),
                                                                QString::number(linesEach)}));
        }
        for (const auto& child : children) {
            QVERIFY(child->waitForStarted(30000));
        }
        for (const auto& child : children) {
            child->write("go\n");
            QVERIFY(child->waitForBytesWritten(30000));
        }
        for (const auto& child : children) {
            QVERIFY(child->waitForFinished(120000));
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QCOMPARE(child->exitCode(), 0);
        }
        LineList lines;
        QVERIFY(LoadLines(lines, file.toStdString()));
        QCOMPARE(lines.size(), earlier.size() + processes * linesEach);
        QVERIFY(std::equal(earlier.begin(), earlier.end(), lines.begin()));
        std::map<std::string, int> nextOf;  // each process's lines stay in its order
        for (const std::string& line : LineList(lines.begin() + earlier.size(), lines.end())) {
            const std::size_t space = line.find(' ');
            QVERIFY2(space != std::string::npos, line.c_str());
            QCOMPARE(std::stoi(line.substr(space + 1)), nextOf[line.substr(0, space)]++);
        }
        QCOMPARE(nextOf.size(), static_cast<std::size_t>(processes));
        QStringList expected{"История.txt"};
        expected += halfThroughALink ? QStringList{"other"} : QStringList{};
        expected += folderLockRefused ? QStringList{platform::kLockFileName} : QStringList{};
        expected.sort();
        QStringList entries = Entries(folder_->path());
        entries.sort();
        QCOMPARE(entries, expected);
        if (halfThroughALink) {
            QVERIFY(QFileInfo(link).isSymLink());
            QCOMPARE(Entries(FilePath("other")), QStringList{"История.txt"});
        }
    }

    // Killed at any moment while saving, a process leaves the whole old or the whole new file.
    void killedWhileSaving() {
        const QString file = FilePath("Программа.ini");
        const int lineCount = 20000;  // about 1 MB, many pieces
        const QByteArray first = Joined(SavedContent('A', lineCount));
        const QByteArray second = Joined(SavedContent('B', lineCount));
        QVERIFY(SaveLines(SavedContent('A', lineCount), file.toStdString()));

        int sawFirst = 0;
        int sawSecond = 0;
        int leftBehind = 0;  // kills that fell between making the new file and renaming it
        for (int run = 0; run < 40; ++run) {
            const qsizetype entriesBefore = Entries(folder_->path()).size();
            const auto child = StartChild(
                {"save-until-killed", file, QString::number(lineCount), QString::number(run)});
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitStatus(), QProcess::CrashExit);
            QCOMPARE(child->exitCode(), SIGKILL);
            const QByteArray bytes = ReadBytes(file);
            QVERIFY2(bytes == first || bytes == second,
                     qPrintable(QString("run %1: %2 bytes").arg(run).arg(bytes.size())));
            (bytes == first ? sawFirst : sawSecond)++;
            leftBehind += Entries(folder_->path()).size() > entriesBefore ? 1 : 0;
        }
        // The kills fell at different moments, some in the middle of a save.
        QVERIFY(sawFirst > 0 && sawSecond > 0);
        QVERIFY(leftBehind > 0);
        // What a kill leaves behind never stands in the way of the next save.
        QVERIFY(SaveLines({"after"}, file.toStdString()));
        QCOMPARE(ReadBytes(file), QByteArray("after\r\n"));
        // No process deletes a new file it did not make: each killed one leaves its own, hidden.
        QStringList entries = Entries(folder_->path());
        QVERIFY(entries.removeOne("Программа.ini"));
        QCOMPARE(entries.size(), leftBehind);
        for (const QString& entry : entries) {
            QVERIFY2(entry.startsWith('.') && entry.size() < 24, qPrintable(entry));
        }
    }
};

int main(int argc, char** argv) {
    if (IsFileChild(argc, argv)) {
        return RunFileChild(argc, argv);
    }
    QCoreApplication application(argc, argv);
    FileSharingTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filesharing.moc"
