/*
 * Checks how Windows-style paths are cut apart and joined, how Windows-1251 text is lowered, and
 * where the program finds its own folder. Splitting goes by the last "/" or "\" and then by the
 * last dot after it; the other path functions are checked against that same rule, and joining has
 * to be undone by splitting. The source is UTF-8, so Cp turns the Cyrillic rows of the lowering
 * test into Windows-1251 bytes first.
 */
#include <filesystem>
#include <string>

#include "tests/core/coretesting.h"
#include "textfiles/cp1251.h"
#include "textfiles/paths.h"

namespace fs = std::filesystem;

namespace {

// Windows-1251 bytes of a text written in this UTF-8 source.
std::string Cp(const char* utf8) {
    std::string bytes;
    // A letter without a Windows-1251 form ends the test case here, before a row with wrong bytes
    // is compared.
    REQUIRE(Utf8ToCp1251(utf8, bytes));
    return bytes;
}

}  // namespace

TEST_CASE("A path splits into its folder, name and extension") {
    struct Row {
        const char* name;
        std::string path;
        std::string folder;
        std::string fileName;
        std::string extension;
    };
    // The separator and the dot at the cut belong to no part. "C:\Игры\a.b\x.tar.gz" is cut at its
    // last "\", then "x.tar.gz" at its last dot, which leaves the dot of "a.b" alone. What is lost
    // can't be told from the parts: "\x" and "x" both give an empty folder.
    const Row rows[] = {
        {"dot in a folder name", "C:\\Игры\\a.b\\x.tar.gz", "C:\\Игры\\a.b", "x.tar", "gz"},
        {"slash separates too", "C:/Игры/x.txt", "C:/Игры", "x", "txt"},
        {"mixed separators, last one counts", "a/b\\c.d", "a/b", "c", "d"},
        {"no separator", "x.txt", "", "x", "txt"},
        {"separator first", "\\x", "", "x", ""},
        {"no extension", "C:\\a\\README", "C:\\a", "README", ""},
        {"only an extension", "C:\\a\\.txt", "C:\\a", "", "txt"},
        {"two dots at the end", "C:\\a\\b..", "C:\\a", "b.", ""},
        {"ends with a separator", "C:\\a\\", "C:\\a", "", ""},
        {"empty", "", "", "", ""},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        const PathParts parts = SplitPath(row.path);
        CHECK(parts.folder == row.folder);
        CHECK(parts.name == row.fileName);
        CHECK(parts.extension == row.extension);
        CHECK(FolderOf(row.path) == row.folder);
    }
}

TEST_CASE("The file name is the name and extension without trailing dots") {
    struct Row {
        const char* name;
        std::string path;
        std::string fileName;
    };
    // For "b.." SplitPath gives the name "b." and no extension, yet the file name is "b": the
    // whole run of dots at the end goes, as Windows drops it too.
    const Row rows[] = {
        {"name and extension", "C:\\a\\x.tar.gz", "x.tar.gz"},
        {"no extension", "C:\\a\\README", "README"},
        {"trailing dots dropped", "C:\\a\\b..", "b"},
        {"one trailing dot dropped", "C:\\a\\b.", "b"},
        {"inner dots stay", "C:\\a\\b...c", "b...c"},
        {"only an extension", "C:\\a\\.txt", ".txt"},
        {"ends with a separator", "C:\\a\\", ""},
        {"only a dot", "C:/a/.", ""},
        {"no folder", "История.txt", "История.txt"},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(FileNameOf(row.path) == row.fileName);
    }
}

TEST_CASE("A file joined to its folder splits back into the same folder and file name") {
    const std::string rows[][2] = {
        {"C:\\Игры", "История.txt"},
        {"/home/a/b\\c.d", "Программа.ini"},  // a "\" and a dot inside a folder's name
        {"/", "x"},
    };
    for (const auto& [folder, name] : rows) {
        INFO(folder);
        const std::string path = JoinPath(folder, name);
        // The separator is "\" even after a folder written with "/", so "/" and "x" make "/\x".
        // FolderOf still gives "/" back, because it cuts at the last separator only.
        CHECK(path == folder + "\\" + name);
        CHECK(FolderOf(path) == folder);
        CHECK(FileNameOf(path) == name);
    }
}

TEST_CASE("Windows-1251 text is lowered as Russian Windows lowers it") {
    struct Row {
        const char* name;
        std::string text;
        std::string lowered;
    };
    // Two ranges move up by 0x20: 0x41 to 0x5A and 0xC0 to 0xDF, so 0xDF becomes 0xFF. Ё is 0xA8
    // in Windows-1251, outside both, and keeps its case.
    const Row rows[] = {
        {"Latin", "README.Txt", "readme.txt"},
        {"Cyrillic", Cp("ИСТОРИЯ.TXT"), Cp("история.txt")},
        {"Ё stays", Cp("ЁЛКА Ёлка ёлка"), Cp("Ёлка Ёлка ёлка")},
        {"lower case stays", Cp("абвяabz"), Cp("абвяabz")},
        // The bytes on both sides of each lowered range.
        {"range edges", "\x40\x41\x5A\x5B\xBF\xC0\xDF\xE0\xFF",
         "\x40\x61\x7A\x5B\xBF\xE0\xFF\xE0\xFF"},
        {"zero byte kept", std::string("A\0B", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(LowerCaseRu(row.text) == row.lowered);
    }
}

TEST_CASE("The program's folder is the one that holds this test program") {
    const std::string folder = ExeFolder();
    REQUIRE_FALSE(folder.empty());
    // JoinPath puts a separator of its own after the folder, so the folder must not end with one.
    CHECK(folder.back() != '/');
    CHECK(folder.back() != '\\');
    const fs::path path = FromUtf8(folder);
    CHECK(path.is_absolute());
    CHECK((fs::is_regular_file(path / "tst_core") || fs::is_regular_file(path / "tst_core.exe")));
}
