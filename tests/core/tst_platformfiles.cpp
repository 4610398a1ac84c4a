#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/childprocess.h"
#include "tests/core/coretesting.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::uint32_t> ListedAttributes(const fs::path& folder, const std::string& name) {
    std::optional<std::uint32_t> found;
    platform::ScanFolder(
        Utf8(folder), [](std::string_view) { return true; },
        [&](std::string_view listed, std::uint32_t attributes) {
            if (listed != name) {
                return false;
            }
            found = attributes;
            return true;
        });
    return found;
}

std::string ReadAll(const fs::path& path, platform::ReadOutcome expected) {
    std::string text;
    const platform::ReadOutcome outcome =
        platform::ReadPieces(Utf8(path), 61440, [&text](std::string_view piece) { text += piece; });
    CHECK(static_cast<int>(outcome) == static_cast<int>(expected));
    return text;
}

bool Replace(const fs::path& path, std::string_view bytes) {
    std::optional<platform::ReplacementFile> file = platform::ReplacementFile::Create(Utf8(path));
    return file && file->Write(bytes) && file->Commit();
}

void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

constexpr std::uint32_t kSystem = 0x4;

// Makes a file with the read-only, hidden and system bits asked for, as each system has them:
// Linux knows hidden by a leading dot and has no system bit.
std::string MakeFile(const fs::path& folder, std::uint32_t bits) {
    std::string name = "file";
#ifdef _WIN32
    WriteBytes(folder / name, "x");
    SetFileAttributesW((folder / name).c_str(),
                       (bits & (platform::kHidden | kSystem)) | FILE_ATTRIBUTE_ARCHIVE);
#else
    if (bits & platform::kHidden) {
        name = "." + name;
    }
    WriteBytes(folder / name, "x");
#endif
    if (bits & platform::kReadOnly) {
        MakeReadOnly(folder / name);
    }
    return name;
}

int HoldLock(const std::vector<std::string>& arguments) {
    const auto lock = platform::FolderLock::TryAcquire(arguments.at(0), true);
    std::printf("%s\n", lock ? "locked" : "refused");
    WaitForParent();
    return 0;
}

// Stops halfway through a save, to be killed there.
int SaveHalfway(const std::vector<std::string>& arguments) {
    auto file = platform::ReplacementFile::Create(arguments.at(0));
    std::printf("%s\n", file && file->Write("new, but only hal") ? "writing" : "failed");
    WaitForParent();
    return 0;
}

const ChildJob kHoldLock("hold-lock", HoldLock);
const ChildJob kSaveHalfway("save-halfway", SaveHalfway);

}  // namespace

TEST_CASE("A listing reports each entry's attribute value") {
    struct Row {
        const char* name;
        std::uint32_t bits;
        std::uint32_t attributes;
    };
    const Row rows[] = {
        {"plain file", 0, platform::kArchive},
        {"read-only", platform::kReadOnly, platform::kArchive | platform::kReadOnly},
        {"hidden", platform::kHidden, platform::kArchive | platform::kHidden},
        {"read-only and hidden", platform::kReadOnly | platform::kHidden, 0x23},
#ifdef _WIN32
        {"system", kSystem, 0x24},
        {"read-only, hidden, system", platform::kReadOnly | platform::kHidden | kSystem, 0x27},
#endif
    };
    for (const Row& row : rows) {
        INFO(row.name);
        TempFolder folder;
        const std::string name = MakeFile(folder.Path(), row.bits);
        CHECK(ListedAttributes(folder.Path(), name) == row.attributes);
    }
    TempFolder folder;
    fs::create_directory(folder.Path() / "sub");
    CHECK(ListedAttributes(folder.Path(), "sub") == platform::kDirectory);
}

TEST_CASE("A scan stops where the visitor says and passes over unwanted names") {
    TempFolder folder;
    for (const char* name : {"a1", "b", "a2", "a3"}) {
        WriteBytes(folder.Path() / name, "");
    }
    std::vector<std::string> visited;
    CHECK(platform::ScanFolder(
        Utf8(folder.Path()), [](std::string_view name) { return name.front() == 'a'; },
        [&](std::string_view name, std::uint32_t) {
            visited.emplace_back(name);
            return visited.size() == 2;
        }));
    REQUIRE(visited.size() == 2);
    for (const std::string& name : visited) {
        CHECK(name.front() == 'a');
    }
    CHECK_FALSE(platform::ScanFolder(
        Utf8(folder.Path() / "missing"), [](std::string_view) { return true; },
        [](std::string_view, std::uint32_t) { return false; }));
}

// Greek and Chinese have no Windows-1251 form; the layer takes and gives such names in UTF-8.
TEST_CASE("Names outside Windows-1251 work in folders and files") {
    TempFolder root;
    const std::string folderName = "Φάκελος 文件夹";
    const std::string fileName = "Ελληνικά 文件.txt";
    const fs::path folder = root.Path() / FromUtf8(folderName);
    fs::create_directory(folder);
    CHECK(ListedAttributes(root.Path(), folderName) == platform::kDirectory);

    const std::string filePath = Utf8(folder) + "/" + fileName;
    CHECK(platform::CreateEmptyFile(platform::NativePath(filePath)));
    CHECK(EntryNames(folder) == std::vector<std::string>{fileName});
    CHECK(Replace(FromUtf8(filePath), "текст"));
    CHECK(ReadAll(FromUtf8(filePath), platform::ReadOutcome::Read) == "текст");

    const fs::path before = fs::current_path();
    CHECK(platform::ChangeDirectory(platform::NativePath(Utf8(folder))));
    CHECK(fs::equivalent(fs::current_path(), folder));
    fs::current_path(before);
}

TEST_CASE("Reading hands the file over in full pieces, the last one shorter") {
    TempFolder folder;
    WriteBytes(folder.Path() / "f", "abcdefghij");
    std::vector<std::string> pieces;
    CHECK(platform::ReadPieces(Utf8(folder.Path() / "f"), 4, [&](std::string_view piece) {
              pieces.emplace_back(piece);
          }) == platform::ReadOutcome::Read);
    CHECK(pieces == std::vector<std::string>{"abcd", "efgh", "ij"});
    ReadAll(folder.Path() / "missing", platform::ReadOutcome::CannotOpen);
}

// A device read could block or never end; it fails at once instead of being tried again.
TEST_CASE("A device or a folder is never read") {
#ifdef _WIN32
    ReadAll("NUL", platform::ReadOutcome::Failed);
#else
    ReadAll("/dev/null", platform::ReadOutcome::Failed);
#endif
    TempFolder folder;
    ReadAll(folder.Path(), platform::ReadOutcome::Failed);
}

TEST_CASE("Making an empty file leaves an existing one alone") {
    TempFolder folder;
    const fs::path path = folder.Path() / "f";
    CHECK(platform::CreateEmptyFile(Utf8(path)));
    CHECK(ReadBytes(path).empty());
    WriteBytes(path, "old");
    CHECK_FALSE(platform::CreateEmptyFile(Utf8(path)));
    CHECK(ReadBytes(path) == "old");
}

TEST_CASE("A replacement puts the new content in place or leaves the old one whole") {
    TempFolder folder;
    const fs::path path = folder.Path() / "f";
    WriteBytes(path, "old");

    SUBCASE("committed") {
        CHECK(Replace(path, "new"));
        CHECK(ReadBytes(path) == "new");
    }
    SUBCASE("dropped before the commit") {
        {
            auto file = platform::ReplacementFile::Create(Utf8(path));
            REQUIRE(file);
            CHECK(file->Write("new"));
        }
        CHECK(ReadBytes(path) == "old");
    }
    SUBCASE("read-only target") {
        MakeReadOnly(path);
        CHECK_FALSE(platform::ReplacementFile::Create(Utf8(path)));
        CHECK(ReadBytes(path) == "old");
    }
    SUBCASE("new file") {
        fs::remove(path);
        CHECK(Replace(path, "new"));
        CHECK(ReadBytes(path) == "new");
    }
    CHECK(EntryNames(folder.Path()) == std::vector<std::string>{"f"});
}

TEST_CASE("A save killed halfway leaves the old file whole, and the next save succeeds") {
    TempFolder folder;
    const fs::path path = folder.Path() / "f";
    WriteBytes(path, "old");
    {
        ChildProcess child("save-halfway", {Utf8(path)});
        REQUIRE(child.Started());
        REQUIRE(child.ReadLine() == "writing");
        child.Kill();
    }
    CHECK(ReadBytes(path) == "old");
    CHECK(Replace(path, "new"));
    CHECK(ReadBytes(path) == "new");
    CHECK(EntryNames(folder.Path()) == std::vector<std::string>{"f"});
}

TEST_CASE("Readers share the folder's lock and a writer has it alone") {
    struct Row {
        const char* name;
        bool firstExclusive;
        bool secondExclusive;
        bool secondGranted;
    };
    const Row rows[] = {
        {"two readers", false, false, true},
        {"writer after a reader", false, true, false},
        {"reader after a writer", true, false, false},
        {"two writers", true, true, false},
    };
    TempFolder folder;
    const std::string path = Utf8(folder.Path());
    for (const Row& row : rows) {
        INFO(row.name);
        {
            auto first = platform::FolderLock::TryAcquire(path, row.firstExclusive);
            REQUIRE(first);
            CHECK(platform::FolderLock::TryAcquire(path, row.secondExclusive).has_value() ==
                  row.secondGranted);
        }
        CHECK(platform::FolderLock::TryAcquire(path, true));
    }
    CHECK_FALSE(platform::FolderLock::TryAcquire(path + "/missing", false));
}

TEST_CASE("A lock held by a process that is killed is free again") {
    TempFolder folder;
    const std::string path = Utf8(folder.Path());
    ChildProcess child("hold-lock", {path});
    REQUIRE(child.Started());
    REQUIRE(child.ReadLine() == "locked");
    CHECK_FALSE(platform::FolderLock::TryAcquire(path, false));
    child.Kill();
    CHECK(platform::FolderLock::TryAcquire(path, true));
}

TEST_CASE("The program file's path names this test program") {
    const fs::path program = FromUtf8(platform::ProgramFilePath());
    CHECK(program.is_absolute());
    CHECK(fs::is_regular_file(program));
    CHECK(program.stem() == "tst_core");
}

#ifdef _WIN32

namespace {

// A handle such as another program holds: the old program's save shares nothing, its load lets
// others read and write.
HANDLE OpenAsAnotherProgram(const fs::path& path, bool writing) {
    return CreateFileW(path.c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                       writing ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

}  // namespace

TEST_CASE("A file another program is writing is not read until it lets go") {
    TempFolder folder;
    const fs::path path = folder.Path() / "f";
    WriteBytes(path, "old");
    const HANDLE held = OpenAsAnotherProgram(path, true);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    ReadAll(path, platform::ReadOutcome::CannotOpen);
    CloseHandle(held);
    CHECK(ReadAll(path, platform::ReadOutcome::Read) == "old");
}

TEST_CASE("A file another program holds is not replaced under it") {
    TempFolder folder;
    const fs::path path = folder.Path() / "f";
    WriteBytes(path, "old");
    for (const bool writing : {false, true}) {
        INFO((writing ? "writing" : "reading"));
        const HANDLE held = OpenAsAnotherProgram(path, writing);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        CHECK_FALSE(platform::ReplacementFile::Create(Utf8(path)));
        CloseHandle(held);
    }
    // Taken between the start of a save and its end: the save fails and the old file stays.
    auto file = platform::ReplacementFile::Create(Utf8(path));
    REQUIRE(file);
    CHECK(file->Write("new"));
    const HANDLE held = OpenAsAnotherProgram(path, false);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    CHECK_FALSE(file->Commit());
    CloseHandle(held);
    CHECK(ReadBytes(path) == "old");
    CHECK(EntryNames(folder.Path()) == std::vector<std::string>{"f"});
}

TEST_CASE("A replaced file keeps its attributes") {
    TempFolder folder;
    const std::string name = MakeFile(folder.Path(), platform::kHidden | kSystem);
    CHECK(Replace(folder.Path() / name, "new"));
    CHECK(ReadBytes(folder.Path() / name) == "new");
    CHECK(ListedAttributes(folder.Path(), name) == (platform::kHidden | kSystem | 0x20u));
}

TEST_CASE("Paths take the system's separator") {
    CHECK(platform::NativePath("C:/Игры\\a/b.txt") == "C:\\Игры\\a\\b.txt");
}

#endif
