// Who may change a file: the system's judgement for the process, not the owner's bits alone; and
// a file that may be written in a folder that takes no new entry is written in place. Users,
// modes and the append-only and immutable flags are Linux's.

#ifndef _WIN32

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/core/coretesting.h"
#include "tests/core/filechildren.h"
#include "tests/core/filefixture.h"
#include "textfiles/textfiles.h"

namespace fs = std::filesystem;

namespace {

struct stat StatusOf(const fs::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status;
}

void SetMode(const fs::path& path, mode_t mode) {
    REQUIRE(chmod(path.c_str(), mode) == 0);
}

// Sets or clears the append-only or immutable flag; false where the file system or the rights
// do not allow it.
bool SetFileFlag(const fs::path& path, int flag, bool on) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    close(descriptor);
    return done;
}

// A folder the child can reach, with the file's path in it; whatever a test closes is opened
// again at the end, so the folder can go.
class SharedFolder {
public:
    SharedFolder() {
        SetMode(files_.Folder(), 0755);
        REQUIRE(fs::create_directory(shared_));
    }
    ~SharedFolder() {
        if (flagged_) {
            SetFileFlag(File(), FS_APPEND_FL | FS_IMMUTABLE_FL, false);
        }
        chmod(shared_.c_str(), 0755);
    }

    const fs::path& Path() const { return shared_; }
    fs::path File() const { return shared_ / FromUtf8("История.txt"); }
    void Flagged() { flagged_ = true; }

private:
    FileFixture files_;
    fs::path shared_ = files_.At("shared");
    bool flagged_ = false;
};

const std::vector<std::string> kFileAlone{"История.txt"};

}  // namespace

// Another user's file that only its owner may write, in a folder anyone may write: nothing
// changes, not even the owner, and the save says so; the lock file is all that appears.
TEST_CASE("Another user's file is left as it is") {
    if (getuid() != 0) {
        MESSAGE("skipped: needs root, to make a file of another user's");
        return;
    }
    SharedFolder folder;
    SetMode(folder.Path(), 0777);
    WriteBytes(folder.File(), "old\r\n");
    SetMode(folder.File(), 0644);
    const struct stat before = StatusOf(folder.File());
    CHECK(RunAsUser("save", {Utf8(folder.File()), "new"}) == kSaveFailedCode);
    CHECK(RunAsUser("append-one", {Utf8(folder.File()), "new"}) == 0);
    CHECK(ReadBytes(folder.File()) == "old\r\n");
    const struct stat after = StatusOf(folder.File());
    CHECK(after.st_ino == before.st_ino);
    CHECK(after.st_uid == before.st_uid);
    CHECK(EntryNames(folder.Path()) == ExpectedEntries(kFileAlone));
}

// A file the user may write in a folder the user may not: written in place, its owner kept,
// rather than every line dropped.
TEST_CASE("A writable file in a closed folder is written in place") {
    SharedFolder folder;
    WriteBytes(folder.File(), "old");
    SetMode(folder.File(), 0666);
    SetMode(folder.Path(), 0555);
    const struct stat before = StatusOf(folder.File());
    CHECK(RunAsUser("append-one", {Utf8(folder.File()), "one"}) == 0);
    CHECK(ReadBytes(folder.File()) == "old\r\none\r\n");
    CHECK(RunAsUser("save", {Utf8(folder.File()), "new"}) == 0);
    CHECK(ReadBytes(folder.File()) == "new\r\n");
    CHECK(RunAsUser("append-one", {Utf8(folder.File()), "two"}) == 0);
    CHECK(ReadBytes(folder.File()) == "new\r\ntwo\r\n");
    const struct stat after = StatusOf(folder.File());
    CHECK(after.st_ino == before.st_ino);
    CHECK(after.st_uid == before.st_uid);
    CHECK(after.st_mode == before.st_mode);
    CHECK(EntryNames(folder.Path()) == kFileAlone);
}

// A file that refuses the rename keeps its old content whole: an append-only one takes the
// line at its end, an immutable one takes nothing.
TEST_CASE("A flagged file keeps its old content whole") {
    struct Row {
        const char* name;
        int flag;
        std::string afterAppend;
    };
    const Row rows[] = {
        {"append-only", FS_APPEND_FL, "a\nold\r\nline\r\n"},
        {"immutable", FS_IMMUTABLE_FL, "a\nold"},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        SharedFolder folder;
        WriteBytes(folder.File(), "a\nold");
        if (!SetFileFlag(folder.File(), row.flag, true)) {
            MESSAGE("skipped: the file system or the rights do not allow the flag");
            continue;
        }
        folder.Flagged();
        AppendLine(Utf8(folder.File()), "line");
        CHECK(ReadBytes(folder.File()) == row.afterAppend);
        CHECK_FALSE(SaveLines({"new"}, Utf8(folder.File())));
        CHECK(ReadBytes(folder.File()) == row.afterAppend);
        CHECK(EntryNames(folder.Path()) == ExpectedEntries(kFileAlone));
    }
}

#endif
