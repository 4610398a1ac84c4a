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
        QDir::setCurrent(startDirectory_);
        folder_.reset();
    }

    // Another process holds the file through every try, or lets it go after some of them.
    void heldByAnotherProcess_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("releaseAfter");  // pauses; 0: never
        QTest::newRow("save, held throughout") << Operation::Save << 0;
        QTest::newRow("save, released midway") << Operation::Save << 100;
        QTest::newRow("load, held throughout") << Operation::Load << 0;
        QTest::newRow("load, released midway") << Operation::Load << 100;
        QTest::newRow("append, held throughout") << Operation::Append << 0;
        QTest::newRow("append, released midway") << Operation::Append << 100;
        QTest::newRow("append, released at the last try") << Operation::Append << kFileTries - 1;
    }

    void heldByAnotherProcess() {
        QFETCH(Operation, operation);
        QFETCH(int, releaseAfter);
        const QString file = FilePath("История.txt");
        QFile::remove(file);
        QVERIFY(SaveLines({"old"}, file.toStdString()));

        const auto holder = StartChild({"hold-lock", folder_->path()});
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
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
        if (held) {
            holder->closeWriteChannel();
            QVERIFY(holder->waitForFinished(30000));
        }
    }

    // Copies of the program appending to one history file at once lose no line.
    void appendsFromSeveralProcesses() {
        const QString file = FilePath("История.txt");
        const int processes = 6;
        const int linesEach = 20;
        // A history of some length, so that each append takes a while to read it.
        const LineList earlier = SavedContent('A', 4000);
        QVERIFY(SaveLines(earlier, file.toStdString()));
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < processes; ++i) {
            children.push_back(
                StartChild({"append", file, "p" + QString::number(i), QString::number(linesEach)}));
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
        QCOMPARE(nextOf.size(), std::size_t{processes});
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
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
            const auto child = StartChild(
                {"save-until-killed", file, QString::number(lineCount), QString::number(run)});
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitStatus(), QProcess::CrashExit);
            QCOMPARE(child->exitCode(), SIGKILL);
            const QByteArray bytes = ReadBytes(file);
            QVERIFY2(bytes == first || bytes == second,
                     qPrintable(QString("run %1: %2 bytes").arg(run).arg(bytes.size())));
            (bytes == first ? sawFirst : sawSecond)++;
            leftBehind += Entries(folder_->path()).size() > 1 ? 1 : 0;
        }
        // The kills fell at different moments, some in the middle of a save.
        QVERIFY(sawFirst > 0 && sawSecond > 0);
        QVERIFY(leftBehind > 0);
        // What a kill leaves behind never stands in the way of the next save.
        QVERIFY(SaveLines({"after"}, file.toStdString()));
        QCOMPARE(ReadBytes(file), QByteArray("after\r\n"));
        QCOMPARE(Entries(folder_->path()), QStringList{"Программа.ini"});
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
