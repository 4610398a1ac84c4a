#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/childprocess.h"
#include "tests/core/coretesting.h"
#include "tests/core/filefixture.h"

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
    platform::ReplacementFile file = platform::ReplacementFile::Create(Utf8(path));
    return file.status() == platform::WriteOutcome::Done && file.Write(bytes) &&
           file.Commit() == platform::WriteOutcome::Done;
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

// Stops halfway through a save, to be killed there.
int SaveHalfway(const std::vector<std::string>& arguments) {
    auto file = platform::ReplacementFile::Create(arguments.at(0));
    const bool started = file.status() == platform::WriteOutcome::Done;
    std::printf("%s\n", started && file.Write("new, but only hal") ? "writing" : "failed");
    WaitForParent();
    return 0;
}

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
        INFO(std::string(row.name));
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
    CHECK(platform::CreateEmptyFile(filePath));
    CHECK(EntryNames(folder) == std::vector<std::string>{fileName});
    CHECK(Replace(FromUtf8(filePath), "текст"));
    CHECK(ReadAll(FromUtf8(filePath), platform::ReadOutcome::Read) == "текст");

    const fs::path before = fs::current_path();
    CHECK(platform::ChangeDirectory(Utf8(folder)));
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
            REQUIRE(file.status() == platform::WriteOutcome::Done);
            CHECK(file.Write("new"));
        }
        CHECK(ReadBytes(path) == "old");
    }
    SUBCASE("read-only target") {
        MakeReadOnly(path);
        CHECK(platform::ReplacementFile::Create(Utf8(path)).status() ==
              platform::WriteOutcome::NotNow);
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
#ifdef _WIN32
    // The unfinished new file goes with the process that made it.
    CHECK(EntryNames(folder.Path()) == std::vector<std::string>{"f"});
#else
    // Here the unfinished new file stays, but under a hidden name that no save or load takes.
    for (const std::string& name : EntryNames(folder.Path())) {
        CHECK((name == "f" || name.front() == '.'));
    }
#endif
}

TEST_CASE("Readers share a file's lock and a writer has it alone") {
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
    // The two files of a folder share its lock file.
    const std::string first = Utf8(folder.Path() / "f");
    const std::string second = Utf8(folder.Path() / "g");
    REQUIRE(IsHeld(platform::FileLock::Acquire(first, true, 0)));  // makes the lock file
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        {
            const platform::FileLock lock =
                platform::FileLock::Acquire(first, row.firstExclusive, 0);
            REQUIRE(IsHeld(lock));
            const platform::FileLock other =
                platform::FileLock::Acquire(second, row.secondExclusive, 0);
            CHECK(IsHeld(other) == row.secondGranted);
            if (!row.secondGranted) {
                CHECK(other.state() == platform::FileLock::State::Busy);
            }
        }
        CHECK(IsHeld(platform::FileLock::Acquire(first, true, 0)));
    }
    CHECK(EntryNames(folder.Path()) == std::vector<std::string>{platform::kLockFileName});
    for (const bool exclusive : {false, true}) {
        CHECK(platform::FileLock::Acquire(Utf8(folder.Path() / "missing" / "f"), exclusive, 0)
                  .state() == platform::FileLock::State::Refused);
    }
}

TEST_CASE("A lock held by a process that is killed is free again") {
    TempFolder folder;
    const std::string path = Utf8(folder.Path() / "f");
    ChildProcess child("hold-lock", {path});
    REQUIRE(child.Started());
    REQUIRE(child.ReadLine() == "locked");
    CHECK(platform::FileLock::Acquire(path, false, 0).state() == platform::FileLock::State::Busy);
    child.Kill();
    CHECK(IsHeld(platform::FileLock::Acquire(path, true, 0)));
}

TEST_CASE("The program file's path names this test program") {
    const fs::path program = FromUtf8(platform::ProgramFilePath());
    CHECK(program.is_absolute());
    CHECK(fs::is_regular_file(program));
    CHECK(program.stem() == "tst_core");
}

TEST_CASE("A waiting lock is granted once its holder goes") {
    TempFolder folder;
    const std::string path = Utf8(folder.Path() / "f");
    ChildProcess child("hold-lock", {path});
    REQUIRE(child.Started());
    REQUIRE(child.ReadLine() == "locked");
    bool granted = false;
    std::thread waiter([&] { granted = IsHeld(platform::FileLock::Acquire(path, true, 60000)); });
    child.Kill();
    waiter.join();
    CHECK(granted);
}

TEST_CASE("A real path names the entry itself, or its resolved folder and its own name") {
    TempFolder folder;
    WriteBytes(folder.Path() / "f", "x");
    const std::optional<std::string> existing = platform::RealPath(Utf8(folder.Path() / "f"));
    REQUIRE(existing);
    CHECK(fs::equivalent(FromUtf8(*existing), folder.Path() / "f"));

    const std::optional<std::string> absent = platform::RealPath(Utf8(folder.Path() / "new"));
    REQUIRE(absent);
    const fs::path absentPath = FromUtf8(*absent);
    CHECK(absentPath.is_absolute());
    CHECK(absentPath.filename() == "new");
    CHECK(fs::equivalent(absentPath.parent_path(), folder.Path()));

    CHECK_FALSE(platform::RealPath(Utf8(folder.Path() / "missing" / "f")));
}

TEST_CASE("Folders are made with their parents and judged by making a file in them") {
    TempFolder folder;
    const fs::path deep = folder.Path() / "a" / "b" / "c";
    CHECK(platform::MakeFolders(Utf8(deep)));
    CHECK(fs::is_directory(deep));
    CHECK(platform::MakeFolders(Utf8(deep)));
    CHECK(platform::MayCreateFilesIn(Utf8(deep)));
    CHECK(EntryNames(deep).empty());
    CHECK_FALSE(platform::MayCreateFilesIn(Utf8(folder.Path() / "missing")));
    WriteBytes(folder.Path() / "file", "x");
    CHECK_FALSE(platform::MakeFolders(Utf8(folder.Path() / "file" / "sub")));
}

TEST_CASE("A file written in place keeps or cuts the old content as asked") {
    struct Row {
        const char* name;
        const char* old;
        bool atEnd;
        const char* written;
        const char* expected;
        std::optional<char> lastByte;
    };
    const Row rows[] = {
        {"shorter over longer", "old content", false, "new", "new", 't'},
        {"longer over shorter", "old", false, "new content", "new content", 'd'},
        {"after the old content", "old\n", true, "new", "old\nnew", '\n'},
        {"into an empty file", "", false, "new", "new", std::nullopt},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        TempFolder folder;
        const fs::path path = folder.Path() / "f";
        WriteBytes(path, row.old);
        auto file = platform::FileInPlace::Open(Utf8(path), row.atEnd);
        REQUIRE(file);
        CHECK(file->Reserve(std::string_view(row.written).size()));
        CHECK(file->LastByte() == row.lastByte);
        CHECK(file->Write(row.written));
        CHECK(file->Commit());
        CHECK(ReadBytes(path) == row.expected);
    }
    TempFolder folder;
    CHECK_FALSE(platform::FileInPlace::Open(Utf8(folder.Path() / "missing"), false));
    WriteBytes(folder.Path() / "read-only", "old");
    MakeReadOnly(folder.Path() / "read-only");
    CHECK_FALSE(platform::FileInPlace::Open(Utf8(folder.Path() / "read-only"), true));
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

// Runs the check while another program holds the file, first reading it, then writing it.
template <typename Check>
void WhileHeldEitherWay(const fs::path& path, Check check) {
    for (const bool writing : {false, true}) {
        INFO(std::string(writing ? "writing" : "reading"));
        const HANDLE held = OpenAsAnotherProgram(path, writing);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        check();
        CloseHandle(held);
    }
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
    WhileHeldEitherWay(path, [&] {
        CHECK(platform::ReplacementFile::Create(Utf8(path)).status() ==
              platform::WriteOutcome::NotNow);
    });
    // Taken between the start of a save and its end: the try fails, to be made again, and the old
    // file stays.
    auto file = platform::ReplacementFile::Create(Utf8(path));
    REQUIRE(file.status() == platform::WriteOutcome::Done);
    CHECK(file.Write("new"));
    const HANDLE held = OpenAsAnotherProgram(path, false);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    CHECK(file.Commit() == platform::WriteOutcome::NotNow);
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

namespace {

std::optional<FILETIME> CreationTime(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    return data.ftCreationTime;
}

}  // namespace

// The player who made the file, or set it up for others, keeps what it was given; the creation
// time shows that the old file's record was kept, not a new one's.
TEST_CASE("A replaced file keeps its creation time, and a new one gets its own") {
    TempFolder folder;
    const fs::path path = folder.Path() / "f";
    WriteBytes(path, "old");
    FILETIME old = {};
    old.dwHighDateTime = 0x01C00000;  // in 2001
    {
        const HANDLE file =
            CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        REQUIRE(SetFileTime(file, &old, nullptr, nullptr));
        CloseHandle(file);
    }
    CHECK(Replace(path, "new"));
    CHECK(ReadBytes(path) == "new");
    const std::optional<FILETIME> kept = CreationTime(path);
    REQUIRE(kept);
    if (UnderWine()) {
        MESSAGE("wine keeps no creation time through a replacement; not checked");
    } else {
        CHECK(kept->dwHighDateTime == old.dwHighDateTime);
        CHECK(kept->dwLowDateTime == old.dwLowDateTime);
    }

    CHECK(Replace(folder.Path() / "g", "new"));
    const std::optional<FILETIME> own = CreationTime(folder.Path() / "g");
    REQUIRE(own);
    CHECK(own->dwHighDateTime != old.dwHighDateTime);
    CHECK(EntryNames(folder.Path()) == std::vector<std::string>{"f", "g"});
}

TEST_CASE("A folder part is made absolute with either separator") {
    const std::string current = Utf8(fs::current_path());
    std::string here = current;
    std::replace(here.begin(), here.end(), '\\', '/');
    const std::string drive = here.substr(0, 2);
    struct Row {
        std::string folder;
        bool hasSeparator;
        std::string expected;
    };
    const Row rows[] = {
        {"C:/Игры\\a", true, "C:/Игры/a"},           {"C:", true, "C:/"}, {"", true, drive + "/"},
        {"sub\\deeper", true, here + "/sub/deeper"}, {"", false, here},
    };
    for (const Row& row : rows) {
        INFO(row.folder);
        CHECK(platform::NativeFolder(row.folder, row.hasSeparator) == row.expected);
    }
}

TEST_CASE("The folder lock is taken on a hidden lock file") {
    TempFolder folder;
    const std::string path = Utf8(folder.Path() / "f");
    {
        const platform::FileLock lock = platform::FileLock::Acquire(path, true, 0);
        REQUIRE(IsHeld(lock));
        CHECK(ListedAttributes(folder.Path(), platform::kLockFileName) ==
              (platform::kHidden | platform::kArchive));
    }
    // Never replaced: a second lock is on the same file.
    CHECK(IsHeld(platform::FileLock::Acquire(path, false, 0)));
    CHECK(EntryNames(folder.Path()) == std::vector<std::string>{platform::kLockFileName});
}

TEST_CASE("A file another program holds is not written in place under it") {
    TempFolder folder;
    const fs::path path = folder.Path() / "f";
    WriteBytes(path, "old");
    WhileHeldEitherWay(path, [&] { CHECK_FALSE(platform::FileInPlace::Open(Utf8(path), false)); });
    auto file = platform::FileInPlace::Open(Utf8(path), false);
    REQUIRE(file);
    ReadAll(path, platform::ReadOutcome::CannotOpen);
}

#endif
