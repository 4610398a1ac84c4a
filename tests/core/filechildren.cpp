#include "tests/core/filechildren.h"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/childprocess.h"
#include "tests/core/filefixture.h"
#include "textfiles/paths.h"
#include "textfiles/randomgen.h"
#include "textfiles/textfiles.h"

namespace {

using Arguments = std::vector<std::string>;

// Root gives up its rights for good, so the system judges the child as an ordinary user.
bool BecomeNobody() {
#ifdef _WIN32
    return false;
#else
    if (getuid() != 0) {
        return true;
    }
    const gid_t groups[] = {kNobody};
    return setgroups(1, groups) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
#endif
}

// Applies the options in front of the job's own arguments and takes them away; false when one
// cannot be applied.
bool TakeOptions(Arguments& arguments) {
    while (!arguments.empty()) {
        const std::string& option = arguments.front();
        if (option == "refuse-new-entry") {
            platform::SetRefused(platform::Refusal::NewEntry, true);
        } else if (option == "no-pauses") {
            SetRetryPause([](int) {});
        } else if (option == "as-nobody") {
            if (!BecomeNobody()) {
                return false;
            }
        } else {
            break;
        }
        arguments.erase(arguments.begin());
    }
    return true;
}

constexpr int kBadOptionCode = 6;

int HoldLock(const Arguments& arguments) {
    const platform::FileLock lock = platform::FileLock::Acquire(arguments.at(0), true, 0);
    const bool held = lock.state() == platform::FileLock::State::Held;
    std::printf("%s\n", held ? "locked" : "refused");
    if (!held) {
        return 2;
    }
    WaitForParent();
    return 0;
}

int Append(const Arguments& arguments) {
    const std::string& tag = arguments.at(1);
    const int count = std::stoi(arguments.at(2));
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        if (!AppendLine(arguments.at(0), tag + " " + std::to_string(i))) {
            return kSaveFailedCode;
        }
    }
    return 0;
}

int SaveUntilKilled(const Arguments& arguments) {
    const std::string& path = arguments.at(0);
    const int lineCount = std::stoi(arguments.at(1));
    const LineList contents[] = {SavedContent('B', lineCount), SavedContent('A', lineCount)};
    // One save untimed tells how long a save takes here; the kill falls anywhere in the next
    // three or so.
    const auto start = std::chrono::steady_clock::now();
    if (!SaveLines(contents[1], path)) {
        return 3;
    }
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
    SeedRandom(static_cast<unsigned>(std::stoul(arguments.at(2))));
    const int delay =
        1 + RandomBelow(static_cast<int>(std::min<long long>(3 * saveTime + 1, 1'000'000)));
    std::thread([delay] {
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        KillThisProcess();
    }).detach();
    for (int i = 0; i < 1000; ++i) {
        if (!SaveLines(contents[i % 2], path)) {
            return 3;
        }
    }
    return 4;  // never killed
}

int Save(const Arguments& arguments) {
    return SaveLines({arguments.at(1)}, arguments.at(0)) ? 0 : kSaveFailedCode;
}

int WriteNewFile(const Arguments& arguments) {
    platform::ReplacementFile file = platform::ReplacementFile::Create(arguments.at(0));
    if (file.status() != platform::WriteOutcome::Done || !file.Write("part of a save")) {
        return 3;
    }
    // Its own new file, the only one whose name carries this process's ID.
    const std::string own = platform::NewFileName(CurrentProcessId(), 0);
    const std::string_view ownStart(own.data(), own.size() - 1);
    std::string name;
    platform::ScanFolder(
        FolderOf(arguments.at(0)),
        [&](std::string_view entry) { return entry.starts_with(ownStart); },
        [&](std::string_view entry, std::uint32_t) {
            name = entry;
            return true;
        });
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    WaitForParent();
    return 0;
}

int AppendOne(const Arguments& arguments) {
    AppendLine(arguments.at(0), arguments.at(1));
    return 0;
}

#ifndef _WIN32

// Every lock that a descriptor open for reading can take.
bool LockForReading(int descriptor, const std::string& kind) {
    if (kind == "flock-shared" || kind == "flock-exclusive") {
        return flock(descriptor, (kind == "flock-shared" ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
    }
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    return fcntl(descriptor, kind == "ofd-read" ? F_OFD_SETLK : F_SETLK, &range) == 0;
}

int HoldReadLocks(const Arguments& arguments) {
    const std::string& kind = arguments.at(0);
    const std::string& folder = arguments.at(1);
    std::vector<std::string> names{"."};
    for (const auto& entry : std::filesystem::directory_iterator(FromUtf8(folder))) {
        names.push_back(Utf8(entry.path().filename()));
    }
    std::vector<int> held;
    std::string locked = "locked";
    for (const std::string& name : names) {
        const int descriptor =
            open((folder + "/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor >= 0 && LockForReading(descriptor, kind)) {
            held.push_back(descriptor);
            locked += " " + name;
        } else if (descriptor >= 0) {
            close(descriptor);
        }
    }
    std::printf("%s\n", locked.c_str());
    WaitForParent();
    for (const int descriptor : held) {
        close(descriptor);
    }
    return 0;
}

#endif

// The job, run on its own arguments once the options in front of them are applied.
template <int (*job)(const Arguments&)>
int WithOptions(const Arguments& given) {
    Arguments arguments = given;
    return TakeOptions(arguments) ? job(arguments) : kBadOptionCode;
}

const ChildJob kHoldLock("hold-lock", WithOptions<HoldLock>);
const ChildJob kAppend("append", WithOptions<Append>);
const ChildJob kSaveUntilKilled("save-until-killed", WithOptions<SaveUntilKilled>);
const ChildJob kSave("save", WithOptions<Save>);
const ChildJob kAppendOne("append-one", WithOptions<AppendOne>);
const ChildJob kWriteNewFile("write-new-file", WithOptions<WriteNewFile>);
#ifndef _WIN32
const ChildJob kHoldReadLocks("hold-read-locks", WithOptions<HoldReadLocks>);
#endif

}  // namespace

int RunAsUser(const std::string& job, const std::vector<std::string>& arguments) {
    std::vector<std::string> options{"no-pauses", "as-nobody"};
    options.insert(options.end(), arguments.begin(), arguments.end());
    ChildProcess child(job, options);
    if (!child.Started()) {
        return -1;
    }
    const ChildExit exit = child.Wait();
    return exit.killed ? -1 : exit.code;
}

LineList SavedContent(char which, int lineCount) {
    LineList lines;
    for (int i = 0; i < lineCount; ++i) {
        lines.push_back(std::string(1, which) + " line " + std::to_string(i) +
                        std::string(40, static_cast<char>(which == 'A' ? 0xC0 : 0xE0)));
    }
    return lines;
}
