// Limits the system sets for good: the size limit of an account (ulimit -f) and a read-only file
// system. A save that meets one fails at once, leaves the old file whole and the program running.
// Both are Linux's.

#ifndef _WIN32

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/childprocess.h"
#include "tests/core/coretesting.h"
#include "tests/core/filechildren.h"
#include "tests/core/filefixture.h"
#include "textfiles/linelist.h"
#include "textfiles/textfiles.h"

namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

// Under a size limit below the file's size, as the program starts: appends and saves a longer
// content, counting the pauses between tries; prints "<appended> <saved> <pauses>".
int WriteOverSizeLimit(const Arguments& arguments) {
    platform::FailFileErrorsQuietly();
    if (arguments.at(2) == "in-place") {
        platform::SetRefused(platform::Refusal::NewEntry, true);
    }
    int pauses = 0;
    SetRetryPause([&pauses](int) { ++pauses; });
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::stoul(arguments.at(1));
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 3;
    }
    const bool appended = AppendLine(arguments.at(0), "over the limit");
    const bool saved = SaveLines(SavedContent('B', 4000), arguments.at(0));
    std::printf("%d %d %d\n", appended, saved, pauses);
    return 0;
}

// In a mount namespace of its own, so that nobody else sees the mount: a small file system on the
// folder, with a history whose folder holds the lock file and one whose folder does not, then made
// read-only. Prints, for each, "<folder> <saved> <appended> <loaded lines> <pauses>", or
// "unsupported" where this process may not mount.
int OnReadOnlyMount(const Arguments& arguments) {
    const std::string folder = arguments.at(0);
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
        std::printf("unsupported\n");
        return 0;
    }
    const std::vector<std::string> kinds{"locked", "unlocked"};
    for (const std::string& kind : kinds) {
        fs::create_directory(FromUtf8(folder + "/" + kind));
    }
    if (!SaveLines({"old"}, folder + "/locked/История.txt")) {
        return 3;
    }
    WriteBytes(FromUtf8(folder + "/unlocked/История.txt"), "old\r\n");
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return 4;
    }
    int pauses = 0;
    SetRetryPause([&pauses](int) { ++pauses; });
    for (const std::string& kind : kinds) {
        pauses = 0;
        const std::string path = folder + "/" + kind + "/История.txt";
        const bool saved = SaveLines({"new"}, path);
        const bool appended = AppendLine(path, "new");
        LineList lines;
        const bool loaded = LoadLines(lines, path);
        std::printf("%s %d %d %s %d\n", kind.c_str(), saved, appended,
                    loaded ? JoinLines(lines).substr(0, 3).c_str() : "-", pauses);
    }
    return 0;
}

const ChildJob kWriteOverSizeLimit("write-over-size-limit", WriteOverSizeLimit);
const ChildJob kOnReadOnlyMount("on-read-only-mount", OnReadOnlyMount);

}  // namespace

// A write refused for size is a failed save, as a full disk is: the old file stays whole, no new
// file is left behind, nothing is tried again, and the program goes on instead of being ended by
// the system's signal.
TEST_CASE("A size limit below the file's size fails the save and leaves the program running") {
    for (const char* how : {"replaced", "in-place"}) {
        INFO(std::string(how));
        FileFixture files;
        const fs::path file = files.At("История.txt");
        REQUIRE(SaveLines(SavedContent('A', 2000), Utf8(file)));
        const std::string before = ReadBytes(file);
        ChildProcess child("write-over-size-limit",
                           {Utf8(file), std::to_string(before.size() / 2), how});
        REQUIRE(child.Started());
        const std::string said = child.ReadLine();
        const ChildExit exit = child.Wait();
        CHECK_FALSE(exit.killed);
        CHECK(exit.code == 0);
        CHECK(said == "0 0 0");
        CHECK(ReadBytes(file) == before);
        CHECK(files.Entries() == ExpectedEntries({"История.txt"}));
    }
}

// Nothing can be written on a read-only file system, so a save and an append fail without one
// pause, whether the lock file is there or not; the file is still read.
TEST_CASE("On a read-only file system a save fails at once and a load still reads") {
    if (getuid() != 0) {
        MESSAGE("skipped: needs root, to mount a file system");
        return;
    }
    FileFixture files;
    ChildProcess child("on-read-only-mount", {Utf8(files.Folder())});
    REQUIRE(child.Started());
    const std::string first = child.ReadLine();
    if (first == "unsupported") {
        MESSAGE("skipped: this machine lets no process mount a file system");
        return;
    }
    CHECK(first == "locked 0 0 old 0");
    CHECK(child.ReadLine() == "unlocked 0 0 old 0");
    const ChildExit exit = child.Wait();
    CHECK_FALSE(exit.killed);
    CHECK(exit.code == 0);
}

#endif
