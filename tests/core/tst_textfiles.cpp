#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/coretesting.h"
#include "tests/core/filefixture.h"
#include "textfiles/linelist.h"
#include "textfiles/textfiles.h"

namespace fs = std::filesystem;

namespace {

enum class EntryKind { File, ReadOnlyFile, Directory, Fifo, LinkToFile, DanglingLink };

// FIFOs and links are made on Linux only; Windows has no FIFO, and its links need rights a
// player's account does not have.
void MakeEntry(const fs::path& path, EntryKind kind) {
    switch (kind) {
        case EntryKind::File:
        case EntryKind::ReadOnlyFile:
            WriteBytes(path, "old\r\n");
#ifdef _WIN32
            // Windows knows a hidden file by its attribute, not by a leading dot.
            if (Utf8(path.filename()).front() == '.') {
                REQUIRE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
            }
#endif
            if (kind == EntryKind::ReadOnlyFile) {
                fs::permissions(
                    path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
            }
            break;
        case EntryKind::Directory:
            REQUIRE(fs::create_directory(path));
            break;
#ifndef _WIN32
        case EntryKind::Fifo:
            REQUIRE(mkfifo(path.c_str(), 0644) == 0);
            break;
        case EntryKind::LinkToFile:
            WriteBytes(path.string() + ".target", "old\r\n");
            fs::create_symlink(path.string() + ".target", path);
            break;
        case EntryKind::DanglingLink:
            fs::create_symlink("nowhere", path);
            break;
#else
        default:
            FAIL("not made on Windows");
#endif
    }
}

LineList Lines(std::initializer_list<std::string> lines) {
    return LineList(lines);
}

}  // namespace

// Each read piece counts only up to its first zero byte; pieces are 61440 bytes.
TEST_CASE("Pieces are cut at a zero byte; an append keeps every byte") {
    struct Row {
        const char* name;
        std::string bytes;
        LineList lines;
    };
    const std::size_t piece = 61440;
    std::vector<Row> rows;

    std::string zeroAtTen(100000, 'z');
    zeroAtTen.replace(0, 11, std::string("0123456789\0", 11));
    zeroAtTen.replace(500, 2, "\r\n");  // behind the zero byte: never read as a break
    const std::string second = "second\r\n" + std::string(38560 - 10, 'q') + "\r\n";
    zeroAtTen.replace(piece, second.size(), second);
    rows.push_back({"100000 bytes, zero at offset 10", zeroAtTen,
                    Lines({"0123456789second", std::string(38550, 'q')})});

    std::string firstEmpty(piece + 4, 'x');
    firstEmpty[0] = '\0';
    firstEmpty.replace(piece, 4, "tail");
    rows.push_back({"zero first drops the whole piece", firstEmpty, Lines({"tail"})});

    std::string zeroInEach(2 * piece + 3, 'y');
    zeroInEach.replace(0, 3, std::string("ab\0", 3));
    zeroInEach.replace(piece, 3, std::string("cd\0", 3));
    zeroInEach.replace(2 * piece, 3, std::string("e\0f", 3));
    rows.push_back({"zero in every piece", zeroInEach, Lines({"abcde"})});

    std::string straddling(piece - 1, 'x');
    straddling += "\r\nnext";
    rows.push_back(
        {"CR LF across two pieces", straddling, Lines({std::string(piece - 1, 'x'), "next"})});

    rows.push_back({"empty file", "", {}});
    rows.push_back({"mixed breaks", "a\rb\nc\n\rd", Lines({"a", "b", "c", "", "d"})});

    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        WriteBytes(files.At("История.txt"), row.bytes);
        LineList loaded{"stale"};
        CHECK(LoadLines(loaded, files.Native("История.txt")));
        CHECK(loaded == row.lines);

        // An append keeps every byte of the old file, those behind a zero byte too; only the
        // line breaks become CR LF.
        AppendLine(files.Native("История.txt"), "added");
        LineList allLines = SplitLines(row.bytes);
        allLines.push_back("added");
        CHECK(ReadBytes(files.At("История.txt")) == Joined(allLines));
    }
}

TEST_CASE("A save writes exactly the lines' bytes and leaves nothing behind") {
    struct Row {
        const char* name;
        LineList lines;
        std::string old;  // the file before, or nothing
        std::string bytes;
    };
    const std::string longLine(2 * 61440 + 5, 'w');
    const Row rows[] = {
        {"two lines", Lines({"a", "b"}), "", "a\r\nb\r\n"},
        {"empty list", {}, "", ""},
        {"empty lines", Lines({"", ""}), "", "\r\n\r\n"},
        {"Windows-1251 bytes unchanged", Lines({"\xC8\xE3\xF0\xEE\xEA :> 01.02.2024"}), "",
         "\xC8\xE3\xF0\xEE\xEA :> 01.02.2024\r\n"},
        {"shorter than the old file", Lines({"x"}), "a long old line\r\nand more\r\n", "x\r\n"},
        {"a line over several pieces", Lines({"a", longLine, "b"}), "old",
         "a\r\n" + longLine + "\r\nb\r\n"},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        if (!row.old.empty()) {
            WriteBytes(files.At("Программа.ini"), row.old);
        }
        CHECK(SaveLines(row.lines, files.Native("Программа.ini")));
        CHECK(ReadBytes(files.At("Программа.ini")) == row.bytes);
        CHECK(files.Entries() == ExpectedEntries({"Программа.ini"}));
        LineList loaded;
        CHECK(LoadLines(loaded, files.Native("Программа.ini")));
        CHECK(loaded == row.lines);
        CHECK(files.Pauses().Count() == 0);
    }
}

#ifndef _WIN32

TEST_CASE("A save keeps the file's permissions") {
    FileFixture files;
    WriteBytes(files.At("Программа.ini"), "a\r\n");
    const fs::perms permissions =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(files.At("Программа.ini"), permissions);
    CHECK(SaveLines({"b"}, files.Native("Программа.ini")));
    CHECK(fs::status(files.At("Программа.ini")).permissions() == permissions);
}

#endif

// A stored name in another letter case is the file: it is read and rewritten in place. Where the
// program's own rule and Windows' differ (Ё and ё, letters without a Windows-1251 form), Windows
// itself opens the stored file by the other name, so those rows are Linux's.
TEST_CASE("A stored name in any letter case is the file") {
    struct Row {
        const char* name;
        const char* stored;
        const char* asked;
        bool found;
        bool windowsToo;
    };
    const Row rows[] = {
        {"capitals", "ИСТОРИЯ.TXT", "История.txt", true, true},
        {"Ё matches only Ё", "ЁЛКА.TXT", "Ёлка.txt", true, true},
        {"Ё is not ё", "Ёлка.txt", "ёлка.txt", false, false},
        {"trailing dot ignored", "README", "readme.", true, true},
        {"hidden file", ".Profile", ".profile", true, true},
        {"no Windows-1251 form, exact", "文件.txt", "文件.txt", true, true},
        {"no Windows-1251 form, other case", "文件.TXT", "文件.txt", false, false},
        {"other name", "История.txt", "История.ini", false, true},
    };
    for (const Row& row : rows) {
        if (kOnWindows && !row.windowsToo) {
            continue;
        }
        INFO(std::string(row.name));
        FileFixture files;
        WriteBytes(files.At(row.stored), "old\r\n");
        const std::string path = files.Native(row.asked);
        CHECK(FileExistsNoCase(path) == row.found);
        LineList lines{"stale"};
        CHECK(LoadLines(lines, path) == row.found);
        CHECK(lines == (row.found ? Lines({"old"}) : LineList{}));
        EnsureFile(path);
        CHECK(SaveLines({"new"}, path));
        AppendLine(path, "more");
        if (row.found) {
            CHECK(files.Entries() == ExpectedEntries({row.stored}));
            CHECK(ReadBytes(files.At(row.stored)) == "new\r\nmore\r\n");
        } else {
            CHECK(ReadBytes(files.At(row.stored)) == "old\r\n");
            CHECK(ReadBytes(files.At(row.asked)) == "new\r\nmore\r\n");
        }
    }
}

// Only what the scan accepts is the file; anything else with its name counts as absent and is
// neither opened (a FIFO would block) nor replaced.
TEST_CASE("An entry that is not the file is neither read nor replaced") {
    std::vector<std::pair<const char*, EntryKind>> rows = {{"directory", EntryKind::Directory}};
#ifndef _WIN32
    rows.push_back({"FIFO", EntryKind::Fifo});
    rows.push_back({"dangling link", EntryKind::DanglingLink});
#endif
    for (const auto& [name, kind] : rows) {
        INFO(std::string(name));
        FileFixture files;
        MakeEntry(files.At("История.txt"), kind);
        const std::string path = files.Native("История.txt");
        const std::vector<std::string> before = files.Entries();
        CHECK_FALSE(FileExistsNoCase(path));
        LineList lines{"stale"};
        CHECK_FALSE(LoadLines(lines, path));
        CHECK(lines.empty());
        EnsureFile(path);
        AppendLine(path, "line");
        CHECK(files.Entries() == before);
        CHECK(fs::is_directory(files.At("История.txt")) == (kind == EntryKind::Directory));
        CHECK(fs::is_symlink(files.At("История.txt")) == (kind == EntryKind::DanglingLink));
    }
}

// What another process cannot end is not waited for: a folder or a FIFO with the file's name, a
// link that leads nowhere or round in a loop, a folder that is missing or is a file. Nothing is
// made, a lock file neither.
TEST_CASE("What no try changes fails at once") {
    struct Row {
        const char* name;
        const char* path;  // in the folder
        std::function<void(const FileFixture&)> make;
    };
    const std::vector<Row> rows = {
        {"directory", "История.txt",
         [](const FileFixture& files) {
             MakeEntry(files.At("История.txt"), EntryKind::Directory);
         }},
        {"missing folder", "missing/История.txt", [](const FileFixture&) {}},
        {"folder that is a file", "x.txt/История.txt",
         [](const FileFixture& files) { WriteBytes(files.At("x.txt"), "x"); }},
#ifndef _WIN32
        {"FIFO", "История.txt",
         [](const FileFixture& files) { MakeEntry(files.At("История.txt"), EntryKind::Fifo); }},
        {"dangling link", "История.txt",
         [](const FileFixture& files) {
             MakeEntry(files.At("История.txt"), EntryKind::DanglingLink);
         }},
        {"link to itself", "История.txt",
         [](const FileFixture& files) {
             fs::create_symlink(FromUtf8("История.txt"), files.At("История.txt"));
         }},
#endif
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        row.make(files);
        const std::vector<std::string> before = files.Entries();
        CHECK_FALSE(SaveLines({"a"}, files.Native(row.path)));
        CHECK_FALSE(AppendLine(files.Native(row.path), "a"));
        CHECK(files.Pauses().Count() == 0);
        CHECK(files.Entries() == before);
    }
}

// Read-only is honoured as Windows honours it, also when the tests run as root.
TEST_CASE("A read-only file is read, and kept as it is through every try") {
    FileFixture files;
    MakeEntry(files.At("История.txt"), EntryKind::ReadOnlyFile);
    const std::string path = files.Native("История.txt");
    CHECK(FileExistsNoCase(path));
    LineList lines;
    CHECK(LoadLines(lines, path));
    CHECK(lines == Lines({"old"}));

    CHECK_FALSE(SaveLines({"new"}, path));
    CHECK(files.Pauses().Count() == kFileTries);
    files.Pauses().Reset();
    AppendLine(path, "new");
    CHECK(files.Pauses().Count() == kFileTries);
    EnsureFile(path);
    CHECK(ReadBytes(files.At("История.txt")) == "old\r\n");
    CHECK(files.Entries() == ExpectedEntries({"История.txt"}));
}

#ifndef _WIN32

// A link is followed: the file it names gets the new content and the link stays.
TEST_CASE("A link to a file is followed") {
    FileFixture files;
    MakeEntry(files.At("История.txt"), EntryKind::LinkToFile);
    const std::string path = files.Native("История.txt");
    CHECK(FileExistsNoCase(path));
    CHECK(SaveLines({"new"}, path));
    AppendLine(path, "more");
    CHECK(fs::is_symlink(files.At("История.txt")));
    CHECK(ReadBytes(files.At("История.txt.target")) == "new\r\nmore\r\n");
}

#endif

TEST_CASE("An appended line goes after the old lines, every break made CR LF") {
    struct Row {
        const char* name;
        bool exists;
        std::string old;
        std::string bytes;
    };
    const Row rows[] = {
        {"missing file made", false, "", "line\r\n"},
        {"empty file", true, "", "line\r\n"},
        {"after CR LF lines", true, "a\r\nb\r\n", "a\r\nb\r\nline\r\n"},
        {"last line without a break", true, "a", "a\r\nline\r\n"},
        {"lone breaks become CR LF", true, "a\rb\n\n", "a\r\nb\r\n\r\nline\r\n"},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        if (row.exists) {
            WriteBytes(files.At("История.txt"), row.old);
        }
        AppendLine(files.Native("История.txt"), "line");
        CHECK(ReadBytes(files.At("История.txt")) == row.bytes);
        CHECK(files.Entries() == ExpectedEntries({"История.txt"}));
    }
}

TEST_CASE("Ensuring a file makes an empty one and never empties one") {
    FileFixture files;
    const std::string path = files.Native("История.txt");
    EnsureFile(path);
    CHECK(fs::is_regular_file(files.At("История.txt")));
    CHECK(ReadBytes(files.At("История.txt")) == "");
    WriteBytes(files.At("История.txt"), "kept\r\n");
    EnsureFile(path);
    CHECK(ReadBytes(files.At("История.txt")) == "kept\r\n");
    EnsureFile(files.Native("missing/История.txt"));
    CHECK(files.Entries() == std::vector<std::string>{"История.txt"});
}

TEST_CASE("A file in a missing folder is neither read, saved nor made") {
    FileFixture files;
    const std::string path = files.Native("missing/История.txt");
    LineList lines{"stale"};
    CHECK_FALSE(LoadLines(lines, path));
    CHECK(lines.empty());
    CHECK_FALSE(SaveLines({"a"}, path));
    CHECK(files.Pauses().Count() == 0);
    AppendLine(path, "a");
    CHECK(files.Entries().empty());
}

// Testing for a file makes its folder the current directory, or leaves the current directory
// alone when the folder cannot be entered.
TEST_CASE("Testing for a file enters its folder when there is one") {
    struct Row {
        const char* name;
        std::string path;  // "@" stands for the temporary folder
        bool found;
        std::string current;  // "@", "@/sub", or "" for the root
    };
    const Row rows[] = {
        {"file in a folder", "@/sub/x.txt", true, "@/sub"},
        {"absent file in a folder", "@/sub/y.txt", false, "@/sub"},
        {"backslashes", "@\\sub\\x.txt", true, "@/sub"},
        {"missing folder", "@/missing/x.txt", false, "@"},
        {"folder is a file", "@/sub/x.txt/x.txt", false, "@"},
        {"no folder part: the current folder", "x.txt", true, "@"},
        {"relative folder", "sub/x.txt", true, "@/sub"},
        {"backslash first", "\\x.txt", false, ""},
    };
    const auto filled = [](std::string text, const std::string& folder) {
        if (const std::size_t at = text.find('@'); at != std::string::npos) {
            text.replace(at, 1, folder);
        }
        return text;
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        fs::create_directory(files.At("sub"));
        WriteBytes(files.At("sub/x.txt"), "x\r\n");
        WriteBytes(files.At("x.txt"), "x\r\n");
        const std::string folder = Utf8(fs::canonical(files.Folder()));
        fs::current_path(FromUtf8(folder));
        CHECK(FileExistsNoCase(filled(row.path, folder)) == row.found);
        const fs::path expected = row.current.empty() ? files.Folder().root_path()
                                                      : FromUtf8(filled(row.current, folder));
        CHECK(fs::equivalent(fs::current_path(), expected));
    }
}

// What the scan reports for each kind of entry: only a regular file is ever accepted.
TEST_CASE("Each kind of entry is listed with its attributes, and only a file accepted") {
    struct Row {
        const char* name;
        const char* entry;
        EntryKind kind;
        int attributes;  // -1: not listed
    };
    const Row rows[] = {
        {"file", "a.txt", EntryKind::File, 0x20},
        {"read-only file", "a.txt", EntryKind::ReadOnlyFile, 0x21},
        {"hidden file", ".a", EntryKind::File, 0x22},
        {"hidden read-only file", ".a", EntryKind::ReadOnlyFile, 0x23},
        {"directory", "d", EntryKind::Directory, 0x10},
#ifndef _WIN32
        {"FIFO", "f", EntryKind::Fifo, 0x40},
        {"link to a file", "l", EntryKind::LinkToFile, 0x20},
        {"dangling link", "l", EntryKind::DanglingLink, -1},
#endif
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        MakeEntry(files.At(row.entry), row.kind);
        const std::string wanted = row.entry;
        int reported = -1;
        CHECK(platform::ScanFolder(
            Utf8(files.Folder()), [&](std::string_view entry) { return entry == wanted; },
            [&](std::string_view, std::uint32_t value) {
                reported = static_cast<int>(value);
                return true;
            }));
        CHECK(reported == row.attributes);
        if (row.attributes >= 0) {
            CHECK(IsAcceptedAttribute(static_cast<std::uint32_t>(row.attributes)) ==
                  ((row.attributes & 0x50) == 0));
        }
    }
}

// The accepted values, described bit by bit: the low three bits are read-only, hidden, system.
TEST_CASE("The accepted attribute values, bit by bit") {
    const auto accepted = [](std::uint32_t value) {
        const std::uint32_t low = value & 0x7;
        const std::uint32_t rest = value & ~0x7u;
        return (rest == 0 && low != 0) || rest == 0x20 || value == 0x80 ||
               (rest == 0x120 && low <= 2) || value == 0x800 || (rest == 0x820 && low != 7) ||
               value == 0x2006 || (rest == 0x2020 && low != 7) || (rest == 0x2820 && low <= 2);
    };
    int count = 0;
    for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
        INFO(value);
        if (IsAcceptedAttribute(value) != accepted(value)) {
            CHECK(IsAcceptedAttribute(value) == accepted(value));
        }
        count += accepted(value) ? 1 : 0;
    }
    CHECK(count == 38);
    CHECK_FALSE(IsAcceptedAttribute(0x4020));  // archive and encrypted
    CHECK_FALSE(IsAcceptedAttribute(0x10020));
}

// Many lines of every length, over many pieces, come back as they went.
TEST_CASE("A large file comes back as it went") {
    FileFixture files;
    LineList lines;
    for (int i = 0; i < 20000; ++i) {
        std::string line(static_cast<std::size_t>(i % 97), static_cast<char>(0xC0 + i % 64));
        line += std::to_string(i);
        lines.push_back(i % 13 == 0 ? std::string() : line);
    }
    const std::string path = files.Native("История.txt");
    CHECK(SaveLines(lines, path));
    CHECK(fs::file_size(files.At("История.txt")) == JoinLines(lines).size());
    LineList loaded;
    CHECK(LoadLines(loaded, path));
    CHECK((loaded == lines));
    AppendLine(path, "last");
    lines.push_back("last");
    CHECK(LoadLines(loaded, path));
    CHECK((loaded == lines));
}
