#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#include "tests/core/coretesting.h"
#include "tests/core/filefixture.h"
#include "textfiles/textfiles.h"

namespace fs = std::filesystem;

TEST_CASE("A stored name is found whatever the case of its letters, Ё apart") {
    KeptCurrentDirectory kept;
    TempFolder folder;
    WriteBytes(folder.Path() / FromUtf8("ИСТОРИЯ.TXT"), "a\r\n");
    WriteBytes(folder.Path() / FromUtf8("Ёлка.txt"), "b\r\n");
    const std::string base = Utf8(folder.Path()) + "\\";

    CHECK(FileExistsNoCase(base + "История.txt"));
    LineList lines;
    CHECK(LoadLines(lines, base + "история.txt"));
    CHECK(lines == LineList{"a"});
    CHECK(SaveLines({"c"}, base + "История.txt"));
    AppendLine(base + "история.TXT", "d");
    CHECK(ReadBytes(folder.Path() / FromUtf8("ИСТОРИЯ.TXT")) == "c\r\nd\r\n");
    CHECK_FALSE(FileExistsNoCase(base + "ёлка.txt"));
}

TEST_CASE("Files in a folder named outside Windows-1251 are kept like any other") {
    KeptCurrentDirectory kept;
    TempFolder root;
    const fs::path folder = root.Path() / FromUtf8("Παιχνίδι 游戏");
    fs::create_directory(folder);
    const std::string path = Utf8(folder) + "/История.txt";
    EnsureFile(path);
    AppendLine(path, "\xC8\xE3\xF0\xE0");
    AppendLine(path, "2");
    LineList lines;
    CHECK(LoadLines(lines, path));
    CHECK(lines == LineList{"\xC8\xE3\xF0\xE0", "2"});
    CHECK(EntryNames(folder).size() <= 2);  // the file, and a lock file where the system needs one
}

TEST_CASE("A read-only file is read but never saved, through every try") {
    KeptCurrentDirectory kept;
    TempFolder folder;
    const fs::path file = folder.Path() / "f.txt";
    WriteBytes(file, "old\r\n");
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    LineList lines;
    CHECK(LoadLines(lines, Utf8(file)));
    CHECK(lines == LineList{"old"});
    CountedPauses pauses;
    CHECK_FALSE(SaveLines({"new"}, Utf8(file)));
    CHECK(pauses.Count() == kFileTries);
    AppendLine(Utf8(file), "new");
    CHECK(ReadBytes(file) == "old\r\n");
}

#ifdef _WIN32

// Another program writing the file shares nothing, as the old program's save does.
TEST_CASE("A file another program is writing is read once it lets go, or not at all") {
    KeptCurrentDirectory kept;
    TempFolder folder;
    const fs::path file = folder.Path() / "f.txt";
    WriteBytes(file, "old\r\n");
    struct Row {
        const char* name;
        int releaseAfter;  // pauses; 0: never
        bool loaded;
    };
    const Row rows[] = {
        {"held throughout", 0, false},
        {"released midway", 100, true},
        {"released before the last try", kFileTries - 1, true},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        HANDLE held =
            CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        CountedPauses pauses([&](int count) {
            if (count == row.releaseAfter) {
                CloseHandle(held);
                held = INVALID_HANDLE_VALUE;
            }
        });
        LineList lines{"kept"};
        CHECK(LoadLines(lines, Utf8(file)) == row.loaded);
        CHECK(lines == (row.loaded ? LineList{"old"} : LineList{"kept"}));
        CHECK(pauses.Count() == (row.loaded ? row.releaseAfter : kFileTries));
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }
    }
}

TEST_CASE("A file another program is reading is saved once it lets go") {
    KeptCurrentDirectory kept;
    TempFolder folder;
    const fs::path file = folder.Path() / "f.txt";
    WriteBytes(file, "old\r\n");
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    CountedPauses pauses([&](int count) {
        if (count == 5) {
            CloseHandle(held);
        }
    });
    CHECK(SaveLines({"new"}, Utf8(file)));
    CHECK(pauses.Count() == 5);
    CHECK(ReadBytes(file) == "new\r\n");
}

#endif
