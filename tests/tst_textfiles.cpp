/*
 * Runs the line-list file routines against real files in a temporary folder and compares the
 * resulting bytes, folder entries and permissions with exact expectations. Qt Test calls init()
 * and cleanup() around each test and each data row, so every row starts with an empty folder and a
 * pause count of zero. A slot ending in _data fills a table, and the slot of the same name fetches
 * one row at a time. The retry hook set in init() counts pauses, which tells a first-try success
 * from a failure that was retried. Checks on attribute values and folder scanning go to the lower
 * layer directly.
 */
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

// A file that cannot be opened gives a marker text, so a missing file never compares equal to an
// empty one.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE return from the function they stand in. A failure here is recorded, but the
// calling test runs on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a folder holds, hidden entries too, so a leftover or a second file shows.
QStringList Entries(const QString& folder) {
    // QDir::System is needed for FIFOs and dangling links, which Qt leaves out of a listing
    // otherwise; sorting by name lets callers compare with a fixed list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

enum class EntryKind { File, ReadOnlyFile, Directory, Fifo, LinkToFile, DanglingLink };

// Builds one entry at path with plain POSIX calls where Qt has no equivalent. Kinds that hold
// content all get the single line "old", so tests can tell untouched content from new.
void MakeEntry(const QString& path, EntryKind kind) {
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
        case EntryKind::File:
            WriteBytes(path, "old\r\n");
            break;
        case EntryKind::ReadOnlyFile:
            WriteBytes(path, "old\r\n");
            // The mode changes only after the content is written, as a file with mode 0444 could
            // not be opened for writing by an ordinary user.
            QCOMPARE(chmod(native.constData(), 0444), 0);
            break;
        case EntryKind::Directory:
            QVERIFY(QDir().mkdir(path));
            break;
        case EntryKind::Fifo:
            QCOMPARE(mkfifo(native.constData(), 0644), 0);
            break;
        case EntryKind::LinkToFile:
            // The target lies beside the link, so this kind adds two entries to the folder, for
            // example "l" and "l.target".
            WriteBytes(path + ".target", "old\r\n");
            QCOMPARE(symlink(QFile::encodeName(path + ".target").constData(), native.constData()),
                     0);
            break;
        case EntryKind::DanglingLink:
            // The relative target is looked up in the link's own folder, where no test makes an
            // entry of that name.
            QCOMPARE(symlink("nowhere", native.constData()), 0);
            break;
    }
}

// Owner, group and others; Qt adds the current user's view beside them.
QFile::Permissions PermissionsOf(const QString& path) {
    // The mask drops the 0x0700 bits. For mode 0640 owned by the current user Qt reports 0x6640,
    // and 0x6640 & 0x7077 is 0x6040: ReadOwner, WriteOwner and ReadGroup.
    return QFile(path).permissions() & 0x7077;
}

}  // namespace

// Lets EntryKind be stored in a QVariant, which the data columns need. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(EntryKind)

class TextFilesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    // Calls to the retry hook since init() or since a test last set it to zero.
    int pauses_ = 0;
    // Taken when the test object is built, before any test can change the current directory, so
    // cleanup() has a place to return to.
    QString startDirectory_ = QDir::currentPath();

    QString FilePath(const QString& name) const { return folder_->filePath(name); }
    // The routines take std::string paths; toStdString() gives UTF-8, whatever letters the name
    // has.
    std::string Native(const QString& name) const { return FilePath(name).toStdString(); }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        pauses_ = 0;
        // The hook returns at once, so retries cost no waiting time. A length outside 0 to 9 fails
        // the test and leaves the lambda before the count goes up.
        SetRetryPause([this](int milliseconds) {
            QVERIFY(milliseconds >= 0 && milliseconds <= 9);
            ++pauses_;
        });
    }

    void cleanup() {
        // The hook holds a pointer to this object, so it is taken out again after each test.
        SetRetryPause({});
        // Done before the folder is deleted, because a test may have left the current directory
        // inside it.
        QDir::setCurrent(startDirectory_);
        folder_.reset();
    }

    // Each read piece counts only up to its first zero byte; pieces are 61440 bytes.
    void piecesAndZeroBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("lines");
        const qsizetype piece = 61440;

        // 100000 bytes make pieces of 61440 and 38560. The first gives only "0123456789"; with no
        // break before the piece ends, "second" from the next piece continues the same line.
        QByteArray zeroAtTen(100000, 'z');
        zeroAtTen.replace(0, 11, QByteArray("0123456789\0", 11));
        zeroAtTen.replace(500, 2, "\r\n");  // behind the zero byte: never read as a break
        // 8 bytes for "second" and its break, 38550 of 'q' and 2 for the last break fill the
        // second piece exactly, so the replacement does not change the total size.
        const QByteArray second = "second\r\n" + QByteArray(38560 - 10, 'q') + "\r\n";
        zeroAtTen.replace(piece, second.size(), second);
        QTest::newRow("100000 bytes, zero at offset 10")
            << zeroAtTen << QByteArrayList{"0123456789second", QByteArray(38550, 'q')};

        QByteArray firstEmpty(piece + 4, 'x');
        firstEmpty[0] = '\0';
        firstEmpty.replace(piece, 4, "tail");
        QTest::newRow("zero first drops the whole piece") << firstEmpty << QByteArrayList{"tail"};

        // The pieces give "ab", "cd" and "e", which join into one line. The last piece is only
        // three bytes long, and its "f" is lost behind the zero byte.
        QByteArray zeroInEach(2 * piece + 3, 'y');
        zeroInEach.replace(0, 3, QByteArray("ab\0", 3));
        zeroInEach.replace(piece, 3, QByteArray("cd\0", 3));
        zeroInEach.replace(2 * piece, 3, QByteArray("e\0f", 3));
        QTest::newRow("zero in every piece") << zeroInEach << QByteArrayList{"abcde"};

        // The CR is the last byte of the first piece and the LF the first of the second. A reader
        // that forgot the CR between pieces would report an extra empty line.
        QByteArray straddling(piece - 1, 'x');
        straddling += "\r\nnext";
        QTest::newRow("CR LF across two pieces")
            << straddling << QByteArrayList{QByteArray(piece - 1, 'x'), "next"};

        QTest::newRow("empty file") << QByteArray() << QByteArrayList();
        // CR LF is one break only in that order: "\n\r" is two, which gives the empty line between
        // "c" and "d".
        QTest::newRow("mixed breaks")
            << QByteArray("a\rb\nc\n\rd") << QByteArrayList{"a", "b", "c", "", "d"};
    }

    void piecesAndZeroBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, lines);
        WriteBytes(FilePath("История.txt"), bytes);
        // The old entry must be gone after loading: a load replaces the list rather than adding to
        // it.
        LineList loaded{"stale"};
        QVERIFY(LoadLines(loaded, Native("История.txt")));
        QCOMPARE(Lines(loaded), lines);

        // An append keeps every byte of the old file, those behind a zero byte too; only the
        // line breaks become CR LF.
        AppendLine(Native("История.txt"), "added");
        // The expected text is split from the raw bytes in memory, not taken from lines, which has
        // already lost everything behind a zero byte.
        const QByteArrayList allLines = Lines(SplitLines(bytes.toStdString()));
        QCOMPARE(ReadBytes(FilePath("История.txt")), Joined(allLines + QByteArrayList{"added"}));
    }

    void saveWritesExactBytes_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("old");  // the file before, or nothing
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two lines")
            << QByteArrayList{"a", "b"} << QByteArray() << QByteArray("a\r\nb\r\n");
        // An empty list still makes a file, of zero bytes; two empty lines make four bytes, so the
        // two cases stay distinct on disk.
        QTest::newRow("empty list") << QByteArrayList() << QByteArray() << QByteArray("");
        QTest::newRow("empty lines")
            << QByteArrayList{"", ""} << QByteArray() << QByteArray("\r\n\r\n");
        QTest::newRow("Windows-1251 bytes unchanged")
            << QByteArrayList{"\xC8\xE3\xF0\xEE\xEA :> 01.02.2024"} << QByteArray()
            << QByteArray("\xC8\xE3\xF0\xEE\xEA :> 01.02.2024\r\n");
        // Three bytes go over a longer file, so any tail of the old content left in place would
        // show.
        QTest::newRow("shorter than the old file")
            << QByteArrayList{"x"} << QByteArray("a long old line\r\nand more\r\n")
            << QByteArray("x\r\n");
        // 122885 bytes, just over two pieces, with short lines on both sides to show that the
        // neighbours of a long line survive.
        const QByteArray longLine(2 * 61440 + 5, 'w');
        QTest::newRow("a line over several pieces")
            << QByteArrayList{"a", longLine, "b"} << QByteArray("old")
            << QByteArray("a\r\n" + longLine + "\r\nb\r\n");
    }

    void saveWritesExactBytes() {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, bytes);
        // An empty value means that no file exists beforehand, so those rows test creation and the
        // others replacement.
        if (!old.isEmpty()) {
            WriteBytes(FilePath("Программа.ini"), old);
        }
        LineList list;
        for (const QByteArray& line : lines) {
            list.push_back(line.toStdString());
        }
        QVERIFY(SaveLines(list, Native("Программа.ini")));
        QCOMPARE(ReadBytes(FilePath("Программа.ini")), bytes);
        QCOMPARE(Entries(folder_->path()), QStringList{"Программа.ini"});  // nothing left behind
        LineList loaded;
        QVERIFY(LoadLines(loaded, Native("Программа.ini")));
        QCOMPARE(Lines(loaded), lines);
        // The save worked at the first try; no pause was asked for.
        QCOMPARE(pauses_, 0);
    }

    void saveKeepsPermissions() {
        WriteBytes(FilePath("Программа.ini"), "a\r\n");
        // Mode 0640 differs from the 0644 a new file gets under the common umask of 022, so a save
        // that falls back to default permissions would be noticed.
        const QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(FilePath("Программа.ini"), permissions));
        QVERIFY(SaveLines({"b"}, Native("Программа.ini")));
        QCOMPARE(PermissionsOf(FilePath("Программа.ini")), permissions);
    }

    // A stored name in another letter case is the file: it is read and rewritten in place.
    void nameInAnyLetterCase_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("capitals") << "ИСТОРИЯ.TXT"
                                  << "История.txt" << true;
        // The first letter is the same capital in both names and the rest differ in case. The next
        // row differs in that first letter alone and must not match.
        QTest::newRow("Ё matches only Ё") << "ЁЛКА.TXT"
                                          << "Ёлка.txt" << true;
        QTest::newRow("Ё is not ё") << "Ёлка.txt"
                                    << "ёлка.txt" << false;
        QTest::newRow("trailing dot ignored") << "README"
                                              << "readme." << true;
        QTest::newRow("hidden file") << ".Profile"
                                     << ".profile" << true;
        // Such names are compared exactly as a whole: in the next row even the plain Latin
        // extension in another case prevents a match.
        QTest::newRow("no Windows-1251 form, exact") << "文件.txt"
                                                     << "文件.txt" << true;
        QTest::newRow("no Windows-1251 form, other case") << "文件.TXT"
                                                          << "文件.txt" << false;
        QTest::newRow("other name") << "История.txt"
                                    << "История.ini" << false;
    }

    void nameInAnyLetterCase() {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        WriteBytes(FilePath(stored), "old\r\n");
        const std::string path = Native(asked);
        QCOMPARE(FileExistsNoCase(path), found);
        LineList lines{"stale"};
        QCOMPARE(LoadLines(lines, path), found);
        // A load that finds no file also empties the list, so "stale" must not survive either way.
        QCOMPARE(Lines(lines), found ? QByteArrayList{"old"} : QByteArrayList());
        // Runs while the stored file still has its old content. Where the name matches, it must
        // not add an entry under the asked spelling; the listing below would show it.
        EnsureFile(path);
        QVERIFY(SaveLines({"new"}, path));
        AppendLine(path, "more");
        if (found) {
            // One entry with the stored spelling shows that the save did not rename the file to
            // the asked spelling.
            QCOMPARE(Entries(folder_->path()), QStringList{stored});
            QCOMPARE(ReadBytes(FilePath(stored)), QByteArray("new\r\nmore\r\n"));
        } else {
            // With no match the asked name gets a file of its own, and the stored one keeps its
            // bytes.
            QCOMPARE(ReadBytes(FilePath(stored)), QByteArray("old\r\n"));
            QCOMPARE(ReadBytes(FilePath(asked)), QByteArray("new\r\nmore\r\n"));
        }
    }

    // Only what the scan accepts is the file; anything else with its name counts as absent and is
    // neither opened (a FIFO would block) nor replaced.
    void entryThatIsNotTheFile_data() {
        QTest::addColumn<EntryKind>("kind");
        QTest::newRow("directory") << EntryKind::Directory;
        QTest::newRow("FIFO") << EntryKind::Fifo;
        QTest::newRow("dangling link") << EntryKind::DanglingLink;
    }

    void entryThatIsNotTheFile() {
        QFETCH(EntryKind, kind);
        const QString name = "История.txt";
        MakeEntry(FilePath(name), kind);
        const std::string path = Native(name);
        // EnsureFile and AppendLine return nothing to check here, so their effect is judged by
        // comparing the folder with this list.
        const QStringList before = Entries(folder_->path());
        QVERIFY(!FileExistsNoCase(path));
        LineList lines{"stale"};
        QVERIFY(!LoadLines(lines, path));
        QVERIFY(lines.empty());
        EnsureFile(path);
        AppendLine(path, "line");
        QCOMPARE(Entries(folder_->path()), before);
        const QFileInfo entry(FilePath(name));
        QCOMPARE(entry.isDir(), kind == EntryKind::Directory);
        QCOMPARE(entry.isSymLink(), kind == EntryKind::DanglingLink);
    }

    void saveOverDirectoryOrFifoFails_data() {
        QTest::addColumn<EntryKind>("kind");
        QTest::newRow("directory") << EntryKind::Directory;
        QTest::newRow("FIFO") << EntryKind::Fifo;
    }

    void saveOverDirectoryOrFifoFails() {
        QFETCH(EntryKind, kind);
        MakeEntry(FilePath("История.txt"), kind);
        QVERIFY(!SaveLines({"a"}, Native("История.txt")));
        // The count reaches kFileTries exactly: the save is retried up to the limit before it
        // reports failure.
        QCOMPARE(pauses_, kFileTries);
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
    }

    // Read-only is honoured as Windows honours it, also when the tests run as root.
    void readOnlyFile() {
        MakeEntry(FilePath("История.txt"), EntryKind::ReadOnlyFile);
        const std::string path = Native("История.txt");
        QVERIFY(FileExistsNoCase(path));
        LineList lines;
        QVERIFY(LoadLines(lines, path));
        QCOMPARE(Lines(lines), QByteArrayList{"old"});

        // Root may open a file of mode 0444 for writing, so the refusal cannot be left to the
        // system's own permission check.
        QVERIFY(!SaveLines({"new"}, path));
        QCOMPARE(pauses_, kFileTries);
        // Set back so that the append's retries are counted apart from those of the save.
        pauses_ = 0;
        AppendLine(path, "new");
        QCOMPARE(pauses_, kFileTries);
        EnsureFile(path);
        QCOMPARE(ReadBytes(FilePath("История.txt")), QByteArray("old\r\n"));
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
    }

    // A link is followed: the file it names gets the new content and the link stays.
    void linkToFile() {
        MakeEntry(FilePath("История.txt"), EntryKind::LinkToFile);
        const std::string path = Native("История.txt");
        QVERIFY(FileExistsNoCase(path));
        QVERIFY(SaveLines({"new"}, path));
        AppendLine(path, "more");
        // A new file renamed over the link itself would turn it into a regular file and leave the
        // target with its old line.
        QVERIFY(QFileInfo(FilePath("История.txt")).isSymLink());
        QCOMPARE(ReadBytes(FilePath("История.txt.target")), QByteArray("new\r\nmore\r\n"));
    }

    void appendLine_data() {
        // Needed beside old, which is empty both for a missing file and for an existing empty one.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing file made") << false << QByteArray() << QByteArray("line\r\n");
        QTest::newRow("empty file") << true << QByteArray() << QByteArray("line\r\n");
        QTest::newRow("after CR LF lines")
            << true << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\nline\r\n");
        // The unfinished last line is closed first; otherwise the result would be "aline".
        QTest::newRow("last line without a break")
            << true << QByteArray("a") << QByteArray("a\r\nline\r\n");
        // The old text is the lines "a", "b" and an empty one. Each gets CR LF, and the new line
        // follows.
        QTest::newRow("lone breaks become CR LF")
            << true << QByteArray("a\rb\n\n") << QByteArray("a\r\nb\r\n\r\nline\r\n");
    }

    void appendLine() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, bytes);
        if (exists) {
            WriteBytes(FilePath("История.txt"), old);
        }
        AppendLine(Native("История.txt"), "line");
        QCOMPARE(ReadBytes(FilePath("История.txt")), bytes);
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
    }

    void ensureFile() {
        const std::string path = Native("История.txt");
        EnsureFile(path);
        QVERIFY(QFileInfo(FilePath("История.txt")).isFile());
        QCOMPARE(ReadBytes(FilePath("История.txt")), QByteArray());
        // Content is written between the two calls to show that the second leaves an existing file
        // as it is.
        WriteBytes(FilePath("История.txt"), "kept\r\n");
        EnsureFile(path);
        QCOMPARE(ReadBytes(FilePath("История.txt")), QByteArray("kept\r\n"));
        // A missing folder is not created for the file's sake, so the listing still has one entry.
        EnsureFile(Native("missing/История.txt"));
        QCOMPARE(Entries(folder_->path()), QStringList{"История.txt"});
    }

    void missingFolder() {
        const std::string path = Native("missing/История.txt");
        LineList lines{"stale"};
        QVERIFY(!LoadLines(lines, path));
        QVERIFY(lines.empty());
        QVERIFY(!SaveLines({"a"}, path));
        // A missing folder is treated like any other failed save and uses up the retries.
        QCOMPARE(pauses_, kFileTries);
        AppendLine(path, "a");
        QVERIFY(Entries(folder_->path()).isEmpty());
    }

    // Testing for a file makes its folder the current directory, or leaves the current directory
    // alone when the folder cannot be entered.
    void currentDirectory_data() {
        QTest::addColumn<QString>("path");  // "@" stands for the temporary folder
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("current");  // "@", "@/sub" or "/"
        QTest::newRow("file in a folder") << "@/sub/x.txt" << true << "@/sub";
        QTest::newRow("absent file in a folder") << "@/sub/y.txt" << false << "@/sub";
        QTest::newRow("backslashes") << "@\\sub\\x.txt" << true << "@/sub";
        QTest::newRow("missing folder") << "@/missing/x.txt" << false << "@";
        // "x.txt" is a regular file and cannot be entered, so the current directory stays where
        // the test put it.
        QTest::newRow("folder is a file") << "@/sub/x.txt/x.txt" << false << "@";
        QTest::newRow("no folder part: the current folder") << "x.txt" << true << "@";
        QTest::newRow("relative folder") << "sub/x.txt" << true << "@/sub";
        // The part before the name is the root folder, so the lookup moves there although the file
        // is not found.
        QTest::newRow("backslash first") << "\\x.txt" << false << "/";
    }

    void currentDirectory() {
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(QString, current);
        QVERIFY(QDir(folder_->path()).mkdir("sub"));
        WriteBytes(FilePath("sub/x.txt"), "x\r\n");
        WriteBytes(FilePath("x.txt"), "x\r\n");
        // QDir::currentPath() reports a path with links resolved, and the temporary folder may
        // itself be reached through one; without this the final comparison could fail on such a
        // system.
        const QString folder = QDir(folder_->path()).canonicalPath();
        QVERIFY(QDir::setCurrent(folder));
        QCOMPARE(FileExistsNoCase(path.replace("@", folder).toStdString()), found);
        QCOMPARE(QDir::currentPath(), current.replace("@", folder));
    }

    // What the scan reports for each kind of entry: only a regular file is ever accepted.
    void attributesOfEntries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EntryKind>("kind");
        // The rows add up from single bits: 0x20 for a file, 0x01 for read-only and 0x02 for a
        // leading dot, so a hidden read-only file is 0x23. A link to a file reports what its
        // target would.
        QTest::addColumn<int>("attributes");  // -1: not listed
        QTest::newRow("file") << "a.txt" << EntryKind::File << 0x20;
        QTest::newRow("read-only file") << "a.txt" << EntryKind::ReadOnlyFile << 0x21;
        QTest::newRow("hidden file") << ".a" << EntryKind::File << 0x22;
        QTest::newRow("hidden read-only file") << ".a" << EntryKind::ReadOnlyFile << 0x23;
        QTest::newRow("directory") << "d" << EntryKind::Directory << 0x10;
        QTest::newRow("FIFO") << "f" << EntryKind::Fifo << 0x40;
        QTest::newRow("link to a file") << "l" << EntryKind::LinkToFile << 0x20;
        QTest::newRow("dangling link") << "l" << EntryKind::DanglingLink << -1;
    }

    void attributesOfEntries() {
        QFETCH(QString, name);
        QFETCH(EntryKind, kind);
        QFETCH(int, attributes);
        MakeEntry(FilePath(name), kind);
        const std::string wanted = name.toStdString();
        int reported = -1;
        // The first callback picks entries by name, which keeps out the ".target" file beside a
        // link. The second receives the attributes; if it is not called, reported stays -1.
        QVERIFY(platform::ScanFolder(
            folder_->path().toStdString(), [&](std::string_view entry) { return entry == wanted; },
            [&](std::string_view, std::uint32_t value) {
                reported = static_cast<int>(value);
                return true;
            }));
        QCOMPARE(reported, attributes);
        // -1 is no attribute value and would become 0xFFFFFFFF in the cast.
        if (attributes >= 0) {
            // 0x50 joins the directory bit 0x10 and the FIFO bit 0x40: 0x23 has neither and is
            // accepted, 0x40 is refused.
            QCOMPARE(IsAcceptedAttribute(static_cast<std::uint32_t>(attributes)),
                     (attributes & 0x50) == 0);
        }
    }

    // The accepted values, described bit by bit: the low three bits are read-only, hidden, system.
    void acceptedAttributes() {
        // A second statement of the rule to compare with. Each value is split into its low three
        // bits and the rest: 0x122 has rest 0x120 and low 2 and is accepted, 0x123 has low 3 and
        // is not. Zero is refused.
        const auto accepted = [](std::uint32_t value) {
            const std::uint32_t low = value & 0x7;
            const std::uint32_t rest = value & ~0x7u;
            return (rest == 0 && low != 0) || rest == 0x20 || value == 0x80 ||
                   (rest == 0x120 && low <= 2) || value == 0x800 || (rest == 0x820 && low != 7) ||
                   value == 0x2006 || (rest == 0x2020 && low != 7) || (rest == 0x2820 && low <= 2);
        };
        int count = 0;
        for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
            QVERIFY2(IsAcceptedAttribute(value) == accepted(value),
                     qPrintable(QString::number(value, 16)));
            count += accepted(value) ? 1 : 0;
        }
        // The terms in order give 7 + 8 + 1 + 3 + 1 + 7 + 1 + 7 + 3 = 38. The fixed total guards
        // the lambda itself against a careless edit.
        QCOMPARE(count, 38);
        QVERIFY(!IsAcceptedAttribute(0x4020));  // archive and encrypted
        // Above the range of the loop. Its low 16 bits are 0x20, an accepted value, so a check
        // that cut the value to 16 bits would let it through.
        QVERIFY(!IsAcceptedAttribute(0x10020));
    }

    // Many lines of every length, over many pieces, come back as they went.
    void largeFileRoundTrip() {
        LineList lines;
        for (int i = 0; i < 20000; ++i) {
            // Zero to 96 filler bytes from 0xC0 to 0xFF, then the number, which tells lines apart
            // if some are lost or swapped. Every thirteenth line is empty, and the whole comes to
            // about a million bytes.
            std::string line(static_cast<std::size_t>(i % 97), static_cast<char>(0xC0 + i % 64));
            line += std::to_string(i);
            lines.push_back(i % 13 == 0 ? std::string() : line);
        }
        const std::string path = Native("История.txt");
        QVERIFY(SaveLines(lines, path));
        // Checks the size on disk before loading, so a fault in writing is told apart from one in
        // reading.
        QCOMPARE(QFileInfo(FilePath("История.txt")).size(),
                 static_cast<qint64>(JoinLines(lines).size()));
        LineList loaded;
        QVERIFY(LoadLines(loaded, path));
        QVERIFY(loaded == lines);
        AppendLine(path, "last");
        lines.push_back("last");
        // The list still holds the first load, so this also shows that a large list is replaced,
        // not extended.
        QVERIFY(LoadLines(loaded, path));
        QVERIFY(loaded == lines);
    }
};

// Supplies main() with a QCoreApplication, so the tests need no display. The include after it
// brings in the meta-object code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
