// The text files where the system around them is unusual: long names, links, entries of the user's
// beside the file, relative paths, folders named with a "\", file systems that refuse a folder
// lock, a flush or an owner.

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/coretesting.h"
#include "tests/core/filefixture.h"
#include "textfiles/linelist.h"
#include "textfiles/textfiles.h"

namespace fs = std::filesystem;

#ifndef _WIN32

namespace {

enum class Routine { Ensure, Save, Append };

// What each routine leaves when it is given path; Ensure and Append leave the file as Save.
void Run(Routine routine, const std::string& path) {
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

}  // namespace

#endif

#ifndef _WIN32

// The new file a save makes has a name of its own, however long the file's name is. (On Windows
// a whole path has at most 260 characters, so such a name does not fit in a temporary folder.)
TEST_CASE("Long names are saved and appended to") {
    for (const int length : {248, 255}) {
        INFO(length, " bytes");
        FileFixture files;
        const std::string name = std::string(static_cast<std::size_t>(length - 4), 'n') + ".txt";
        const std::string path = files.Native(name);
        CHECK(SaveLines({"a"}, path));
        AppendLine(path, "b");
        CHECK(ReadBytes(files.At(name)) == "a\r\nb\r\n");
        CHECK(files.Entries() == ExpectedEntries({name}));
    }
}

#endif

// Entries of the user's that look like a file the program might make are never touched.
TEST_CASE("Entries of the user's beside the file are left alone") {
    for (const bool directory : {false, true}) {
        INFO(std::string(directory ? "a directory" : "a file"));
        FileFixture files;
        const std::vector<std::string> names{".keep.txt.saving", ".~1-1",
                                             ".~" + std::to_string(CurrentProcessId()) + "-1"};
        for (const std::string& name : names) {
            if (directory) {
                REQUIRE(fs::create_directory(files.At(name)));
            } else {
                WriteBytes(files.At(name), "the user's\r\n");
            }
        }
        CHECK(SaveLines({"a"}, files.Native("keep.txt")));
        AppendLine(files.Native("keep.txt"), "b");
        CHECK(ReadBytes(files.At("keep.txt")) == "a\r\nb\r\n");
        std::vector<std::string> expected = names;
        expected.push_back("keep.txt");
        CHECK(files.Entries() == ExpectedEntries(expected));
        for (const std::string& name : names) {
            CHECK(fs::is_directory(files.At(name)) == directory);
            if (!directory) {
                CHECK(ReadBytes(files.At(name)) == "the user's\r\n");
            }
        }
    }
}

#ifndef _WIN32

// A file reached through a link is replaced where it really is; the link stays a link and
// its folder gets nothing new.
TEST_CASE("A file linked from another folder is replaced where it is") {
    FileFixture files;
    fs::create_directory(files.At("one"));
    fs::create_directory(files.At("two"));
    WriteBytes(files.At("two/История.txt"), "old\r\n");
    fs::create_symlink(files.At("two/История.txt"), files.At("one/История.txt"));
    const std::string path = files.Native("one/История.txt");
    AppendLine(path, "a");
    CHECK(SaveLines({"old", "a", "b"}, path));
    AppendLine(path, "c");
    CHECK(fs::is_symlink(files.At("one/История.txt")));
    CHECK(ReadBytes(files.At("two/История.txt")) == "old\r\na\r\nb\r\nc\r\n");
    CHECK(EntryNames(files.At("one")) == std::vector<std::string>{"История.txt"});
    CHECK(EntryNames(files.At("two")) == ExpectedEntries({"История.txt"}));
}

#endif

// Reading still ends each piece at a zero byte, but an append keeps every old byte.
TEST_CASE("A zero byte in a history ends a piece, and an append keeps it") {
    FileFixture files;
    std::string old;
    for (int i = 0; i < 2000; ++i) {
        old += "Игрок" + std::to_string(i) + " :> 01.02.2024 12:00:00\r\n";
    }
    const std::size_t lineTen = old.find("Игрок9 ");
    old[lineTen + 3] = '\0';
    WriteBytes(files.At("История.txt"), old);
    LineList read;
    CHECK(LoadLines(read, files.Native("История.txt")));
    CHECK(read.size() < 2000);
    AppendLine(files.Native("История.txt"), "new");
    CHECK(ReadBytes(files.At("История.txt")) == old + "new\r\n");
}

// A relative path is taken from the current folder; nothing appears in the root.
TEST_CASE("A relative path is taken from the current folder") {
    for (const std::string path : {"h.txt", "sub/h.txt", "sub\\h.txt"}) {
        INFO(path);
        FileFixture files;
        const fs::path inRoot = files.Folder().root_path() / "h.txt";
        REQUIRE_FALSE(fs::exists(inRoot));
        fs::create_directory(files.At("sub"));
        std::string where = path;
        std::replace(where.begin(), where.end(), '\\', '/');
        for (int i = 0; i < 3; ++i) {
            // Each call starts from the folder, as the first one leaves the current folder at the
            // file's.
            fs::current_path(files.Folder());
            switch (i) {
                case 0:
                    CHECK(SaveLines({"a"}, path));
                    break;
                case 1:
                    AppendLine(path, "b");
                    break;
                case 2: {
                    LineList lines;
                    CHECK(LoadLines(lines, path));
                    CHECK(lines == LineList{"a", "b"});
                    break;
                }
            }
        }
        CHECK(ReadBytes(files.At(where)) == "a\r\nb\r\n");
        CHECK_FALSE(fs::exists(inRoot));
    }
}

// A relative copy takes both its paths from the current folder as it is at the call, although
// looking for the source moves into the source's folder.
TEST_CASE("A relative copy takes both paths from the current folder") {
    FileFixture files;
    fs::create_directories(files.At("src/dst"));
    fs::create_directory(files.At("dst"));
    WriteBytes(files.At("src/s.txt"), "copied\r\n");
    fs::current_path(files.Folder());
    CHECK(CopyFileIfAbsent("src/s.txt", "dst/s.txt"));
    CHECK(ReadBytes(files.At("dst/s.txt")) == "copied\r\n");
    CHECK(EntryNames(files.At("src/dst")).empty());
    fs::current_path(files.Folder());
    CHECK_FALSE(CopyFileIfAbsent("src/s.txt", "dst/s.txt"));  // never over a file
}

#ifndef _WIN32

// The program joins its folder and a file's name with a "\"; its folder's own name may hold
// one too, and a folder that a "\" would otherwise split into may exist as well.
TEST_CASE("A folder named with a backslash holds the files") {
    for (const bool splitFolderToo : {false, true}) {
        INFO(std::string(splitFolderToo ? "beside a/b split at the backslash" : "alone"));
        FileFixture files;
        REQUIRE(fs::create_directory(files.At("a\\b")));
        if (splitFolderToo) {
            REQUIRE(fs::create_directories(files.At("a/b")));
        }
        const std::string path = files.Native("a\\b") + "\\История.txt";
        EnsureFile(path);
        CHECK(FileExistsNoCase(path));
        CHECK(fs::current_path() == files.At("a\\b"));
        AppendLine(path, "one");
        CHECK(SaveLines({"one", "two"}, path));
        LineList lines;
        CHECK(LoadLines(lines, path));
        CHECK(lines == LineList{"one", "two"});
        CHECK(EntryNames(files.At("a\\b")) == ExpectedEntries({"История.txt"}));
        if (splitFolderToo) {
            CHECK(EntryNames(files.At("a/b")).empty());
        }
    }
}

// An entry with the file's name that is not a file: no routine replaces it or puts a second
// entry, in another letter case, beside it.
TEST_CASE("No routine replaces a FIFO or a dangling link, or puts a file beside it") {
    struct Row {
        const char* name;
        const char* stored;
        const char* asked;
        bool fifo;  // otherwise a link that leads nowhere
    };
    const Row rows[] = {
        {"dangling link", "Программа.ini", "Программа.ini", false},
        {"dangling link, other case", "программа.INI", "Программа.ini", false},
        {"FIFO, other case", "fifo.txt", "FIFO.TXT", true},
    };
    const std::pair<const char*, Routine> routines[] = {
        {"ensure", Routine::Ensure}, {"save", Routine::Save}, {"append", Routine::Append}};
    for (const Row& row : rows) {
        for (const auto& [routineName, routine] : routines) {
            INFO((std::string(row.name) + ", " + routineName));
            FileFixture files;
            if (row.fifo) {
                REQUIRE(mkfifo(files.At(row.stored).c_str(), 0644) == 0);
            } else {
                fs::create_symlink("nowhere", files.At(row.stored));
            }
            Run(routine, files.Native(row.asked));
            CHECK(files.Entries() == std::vector<std::string>{row.stored});
            CHECK(fs::is_symlink(files.At(row.stored)) == !row.fifo);
            CHECK_FALSE(fs::exists(files.At("nowhere")));
            if (routine == Routine::Save) {
                CHECK_FALSE(SaveLines({"line"}, files.Native(row.asked)));
            }
        }
    }
}

#endif

// The lock file is made where a file is written, and one that is there already is used as it is.
TEST_CASE("A lock file is made, or used as it is") {
    for (const bool lockFileThere : {false, true}) {
        INFO(std::string(lockFileThere ? "lock file there" : "lock file made"));
        FileFixture files;
        const fs::path lockFile = files.At(platform::kLockFileName);
        if (lockFileThere) {
            WriteBytes(lockFile, "kept\r\n");
        }
        const auto lockIdentity = FileIdentity(lockFile);
        const std::string path = files.Native("История.txt");
        CHECK(SaveLines({"a"}, path));
        AppendLine(path, "b");
        LineList lines;
        CHECK(LoadLines(lines, path));
        CHECK(lines == LineList{"a", "b"});
        CHECK(files.Pauses().Count() == 0);
        CHECK(files.Entries() == ExpectedEntries({"История.txt"}));
        if (lockFileThere) {
            CHECK(ReadBytes(lockFile) == "kept\r\n");
            REQUIRE(lockIdentity);
            CHECK(FileIdentity(lockFile) == lockIdentity);
        }
    }
}

// Where the file system refuses locks (NFS without its lock service), a save still replaces the
// file whole, so the files are written without a lock, and at once: no try brings the lock.
TEST_CASE("Where the file system refuses locks, files are written without one") {
    FileFixture files;
    const std::string path = files.Native("История.txt");
    platform::SetRefused(platform::Refusal::Lock, true);
    CHECK(SaveLines({"a"}, path));
    CHECK(AppendLine(path, "b"));
    LineList lines;
    CHECK(LoadLines(lines, path));
    CHECK(lines == LineList{"a", "b"});
    CHECK(files.Pauses().Count() == 0);
}

// A folder that cannot be flushed after the rename: the new content is in place, the save
// says it may not last, and an append is not tried again, so its line is there once.
TEST_CASE("A folder that cannot be flushed: the save says so and nothing is done twice") {
    FileFixture files;
    const std::string path = files.Native("История.txt");
    CHECK(SaveLines({"a"}, path));
    platform::SetRefused(platform::Refusal::FolderFlush, true);
    CHECK_FALSE(SaveLines({"a", "b"}, path));
    AppendLine(path, "c");
    CHECK(ReadBytes(files.At("История.txt")) == "a\r\nb\r\nc\r\n");
    CHECK(files.Pauses().Count() == 0);
    CHECK(files.Entries() == ExpectedEntries({"История.txt"}));
}

// A new file that could not keep the old one's owner would hand the file to this process:
// the old file is written in place instead.
TEST_CASE("Where the owner cannot be kept, the file is written in place") {
    FileFixture files;
    const fs::path file = files.At("История.txt");
    WriteBytes(file, "a\rold");
    const fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write;
    if (!kOnWindows) {
        fs::permissions(file, permissions);
    }
    const auto identity = FileIdentity(file);
    REQUIRE(identity);
    platform::SetRefused(platform::Refusal::KeepOwner, true);
    AppendLine(Utf8(file), "b");
    CHECK(ReadBytes(file) == "a\rold\r\nb\r\n");
    CHECK(SaveLines({"new"}, Utf8(file)));
    CHECK(ReadBytes(file) == "new\r\n");
    CHECK(FileIdentity(file) == identity);
    if (!kOnWindows) {
        CHECK(fs::status(file).permissions() == permissions);
    }
    CHECK(files.Entries() == ExpectedEntries({"История.txt"}));
    CHECK(files.Pauses().Count() == 0);
}
