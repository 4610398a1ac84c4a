// Folders that several accounts use: links another account plants, the lock file they share and
// the modes of what a player's game makes. Accounts and modes are Linux's.

#ifndef _WIN32

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/childprocess.h"
#include "tests/core/coretesting.h"
#include "tests/core/filechildren.h"
#include "tests/core/filefixture.h"
#include "textfiles/textfiles.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kThirdAccount = 2;  // "bin": neither the player nor the folder's owner

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

void Give(const fs::path& path, uid_t owner, mode_t mode) {
    REQUIRE(chown(path.c_str(), owner, owner == kRoot ? 0 : owner) == 0);
    REQUIRE(chmod(path.c_str(), mode) == 0);
}

// The umask of the test process, set for one test and put back after it.
class Umask {
public:
    explicit Umask(mode_t mask) : before_(umask(mask)) {}
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { umask(before_); }

private:
    mode_t before_;
};

}  // namespace

// The player (nobody) saves and appends through a link in a folder the player may write. The link
// leads to the player's own private notes; it is followed only where the kernel would follow it
// in a sticky folder: when it is the player's or the folder owner's, or when nobody but the
// folder's owner may write the folder anyway.
TEST_CASE("A link is followed only when the player may trust it") {
    if (getuid() != 0) {
        MESSAGE("skipped: needs root, to act as two accounts");
        return;
    }
    struct Row {
        const char* name;
        mode_t folderMode;  // the folder belongs to root
        uid_t linkOwner;
        bool followed;
    };
    const Row rows[] = {
        {"planted by a third account in a folder all may write", 0777, kThirdAccount, false},
        {"planted by a third account in a sticky folder", 01777, kThirdAccount, false},
        {"planted by a third account in a folder its group may write", 0775, kThirdAccount, false},
        {"the player's own", 0777, kNobody, true},
        {"the folder owner's", 0777, kRoot, true},
        {"a third account's in a folder only its owner writes", 0755, kThirdAccount, true},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        REQUIRE(chmod(files.Folder().c_str(), 0755) == 0);
        const fs::path home = files.At("home");
        const fs::path notes = files.At("home/notes.txt");
        const fs::path shared = files.At("shared");
        const fs::path link = files.At("shared/История.txt");
        REQUIRE(fs::create_directory(home));
        REQUIRE(fs::create_directory(shared));
        WriteBytes(notes, "private\n");
        Give(notes, kNobody, 0600);
        Give(home, kNobody, 0700);
        fs::create_symlink(notes, link);
        REQUIRE(lchown(link.c_str(), row.linkOwner, row.linkOwner) == 0);
        // The group of the folder is the player's, for the folder its group may write.
        REQUIRE(chown(shared.c_str(), kRoot, kNobody) == 0);
        REQUIRE(chmod(shared.c_str(), row.folderMode) == 0);

        CHECK(RunAsUser("append-one", {Utf8(link), "line"}) == 0);
        CHECK(ReadBytes(notes) == (row.followed ? "private\r\nline\r\n" : "private\n"));
        CHECK(RunAsUser("save", {Utf8(link), "new"}) == (row.followed ? 0 : kSaveFailedCode));
        CHECK(ReadBytes(notes) == (row.followed ? "new\r\n" : "private\n"));
        CHECK(fs::is_symlink(link));
        CHECK(ModeOf(notes) == 0600);
        CHECK(EntryNames(shared) == std::vector<std::string>{"История.txt"});
    }
}

// The lock file the first player makes lets every player who may write the folder take it,
// whatever the first player's umask, and gives nothing to those who may only read the folder: two
// players of one group share the history without losing a line.
TEST_CASE("A lock file is made for everybody who may write the folder, and nobody else") {
    struct Row {
        const char* name;
        mode_t folderMode;
        mode_t lockMode;
    };
    const Row rows[] = {
        {"the player's own folder", 0700, 0600},     {"a folder others may read", 0755, 0600},
        {"a folder its group may read", 0750, 0600}, {"a folder its group may write", 0770, 0660},
        {"a folder all may write", 01777, 0666},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        REQUIRE(chmod(files.Folder().c_str(), 0755) == 0);
        const fs::path folder = files.At("shared");
        const fs::path history = files.At("shared/История.txt");
        REQUIRE(fs::create_directory(folder));
        WriteBytes(history, "old\r\n");
        if (getuid() == 0) {
            REQUIRE(chown(folder.c_str(), kRoot, kNobody) == 0);
            REQUIRE(chown(history.c_str(), kRoot, kNobody) == 0);
        }
        REQUIRE(chmod(history.c_str(), 0660) == 0);
        REQUIRE(chmod(folder.c_str(), row.folderMode) == 0);
        {
            const Umask strict(077);
            CHECK(AppendLine(Utf8(history), "first"));
        }
        CHECK(ModeOf(folder / platform::kLockFileName) == row.lockMode);
        if (getuid() == 0 && (row.folderMode & 020) != 0) {
            CHECK(RunAsUser("append-one", {Utf8(history), "second"}) == 0);
            CHECK(ReadBytes(history) == "old\r\nfirst\r\nsecond\r\n");
        }
    }
}

// A portable copy in a folder that others may read: another account holding any lock it can take
// on the folder or on anything in it leaves the player's writes as they are without it, no pause
// and nothing lost.
TEST_CASE("An account that may only read the folder has no say over the player's writes") {
    if (getuid() != 0) {
        MESSAGE("skipped: needs root, to act as two accounts");
        return;
    }
    for (const char* kind : {"flock-shared", "flock-exclusive", "posix-read", "ofd-read"}) {
        INFO(std::string(kind));
        FileFixture files;
        REQUIRE(chmod(files.Folder().c_str(), 0755) == 0);
        const fs::path folder = files.At("game");
        REQUIRE(fs::create_directory(folder));
        REQUIRE(chmod(folder.c_str(), 0755) == 0);
        const Umask usual(022);
        const std::string history = Utf8(folder / FromUtf8("История.txt"));
        const std::string settings = Utf8(folder / FromUtf8("Программа.ini"));
        REQUIRE(SaveLines({"tim=5000"}, settings));
        REQUIRE(AppendLine(history, "first"));

        ChildProcess reader("hold-read-locks", {"as-nobody", kind, Utf8(folder)});
        REQUIRE(reader.Started());
        const std::string locked = reader.ReadLine();
        // It holds a lock on the folder and on both files, all that it may read.
        CHECK(locked.starts_with("locked . "));
        CHECK(locked.find("История.txt") != std::string::npos);
        CHECK(locked.find("Программа.ini") != std::string::npos);
        CHECK(locked.find(platform::kLockFileName) == std::string::npos);

        CHECK(AppendLine(history, "second"));
        CHECK(SaveLines({"tim=1000"}, settings));
        CHECK(AppendLine(history, "third"));
        LineList lines;
        CHECK(LoadLines(lines, history));
        CHECK(lines == LineList{"first", "second", "third"});
        CHECK(ReadBytes(FromUtf8(settings)) == "tim=1000\r\n");
        CHECK(files.Pauses().Count() == 0);
        CHECK(reader.Wait().code == 0);
    }
}

// What the game makes in a folder only its owner may enter (the player's data folder) is the
// owner's alone, whatever the umask; elsewhere the umask decides, as for any file.
TEST_CASE("A file made in a private folder is private") {
    struct Row {
        const char* name;
        mode_t folderMode;
        mode_t mask;
        mode_t fileMode;
    };
    const Row rows[] = {
        {"private folder, no umask", 0700, 0, 0600},
        {"folder others may read, usual umask", 0755, 022, 0644},
        {"folder others may read, no umask", 0755, 0, 0666},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        REQUIRE(chmod(files.Folder().c_str(), row.folderMode) == 0);
        const Umask mask(row.mask);
        EnsureFile(files.Native("История.txt"));
        CHECK(SaveLines({"a"}, files.Native("Программа.ini")));
        CHECK(AppendLine(files.Native("new.txt"), "b"));
        for (const char* name : {"История.txt", "Программа.ini", "new.txt"}) {
            INFO(name);
            CHECK(ModeOf(files.At(name)) == row.fileMode);
        }
    }
}

// The folders the game makes for a player's files are the player's alone, parents too; a folder
// that was there keeps its mode.
TEST_CASE("Folders made for the player are the player's alone") {
    FileFixture files;
    REQUIRE(chmod(files.Folder().c_str(), 0755) == 0);
    const Umask none(0);
    REQUIRE(platform::MakeFolders(Utf8(files.At("a/b/c"))));
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        INFO(folder);
        CHECK(ModeOf(files.At(folder)) == 0700);
    }
    CHECK(ModeOf(files.Folder()) == 0755);
    CHECK(platform::IsOwnFolder(Utf8(files.At("a/b/c"))));
    REQUIRE(chmod(files.At("a").c_str(), 0777) == 0);
    CHECK_FALSE(platform::IsOwnFolder(Utf8(files.At("a"))));
    REQUIRE(chmod(files.At("a").c_str(), 01777) == 0);
    CHECK(platform::IsOwnFolder(Utf8(files.At("a"))));
    if (getuid() == 0) {
        REQUIRE(chown(files.At("a/b").c_str(), kNobody, kNobody) == 0);
        CHECK_FALSE(platform::IsOwnFolder(Utf8(files.At("a/b"))));
    }
}

#endif
