/*
 * Runs one small file job in a child process and reports the result as its exit code.
 * FileChildArguments builds the command line, IsFileChild recognises its flag, and RunFileChild
 * applies the leading options before it starts the job, since they change the state of the whole
 * process. Jobs that need timing talk over standard input and output.
 */
#include "tests/support/filechild.h"

#include <grp.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>

#include "platform/platformfiles.h"
#include "textfiles/randomgen.h"
#include "textfiles/textfiles.h"

namespace {

constexpr const char* kChildFlag = "--child";

int HoldLock(const std::string& folder) {
    const auto lock = platform::FolderLock::Acquire(folder, true, 0);
    if (!lock) {
        return 2;
    }
    // std::endl flushes, so a reader on a pipe sees the word while the lock is still held.
    std::cout << "locked" << std::endl;
    std::string ignored;
    // Blocks until standard input closes, which keeps the lock in scope until then.
    while (std::getline(std::cin, ignored)) {
    }
    return 0;
}

int Append(const std::string& path, const std::string& tag, int count) {
    std::string go;
    // Waits for a line or the end of input, so several children can be started first and then
    // released together.
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        AppendLine(path, tag + " " + std::to_string(i));
    }
    return 0;
}

extern "C" void KillSelf(int) {
    kill(getpid(), SIGKILL);
}

int SaveUntilKilled(const std::string& path, int lineCount, unsigned seed) {
    // The untimed save writes A and the loop begins with B, so every save changes the content.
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
    SeedRandom(seed);
    // A save of 2000 µs gives the bound 6001. Adding 1 outside keeps the delay above zero, as a
    // zero timer would never fire.
    const int delay =
        1 + RandomBelow(static_cast<int>(std::min<long long>(3 * saveTime + 1, 1'000'000)));
    signal(SIGALRM, KillSelf);
    itimerval timer{};
    timer.it_value.tv_sec = delay / 1'000'000;
    timer.it_value.tv_usec = delay % 1'000'000;
    setitimer(ITIMER_REAL, &timer, nullptr);
    for (int i = 0; i < 1000; ++i) {
        if (!SaveLines(contents[i % 2], path)) {
            return 3;
        }
    }
    return 4;  // never killed
}

// Root gives up its rights for good, so the system judges the child as an ordinary user.
bool BecomeNobody() {
    if (getuid() != 0) {
        return true;
    }
    const gid_t groups[] = {kNobody};
    // The groups go first: after setuid the process may no longer change them.
    return setgroups(1, groups) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace

bool IsFileChild(int argc, char** argv) {
    return argc > 1 && std::string(argv[1]) == kChildFlag;
}

int RunFileChild(int argc, char** argv) {
    // Each step drops one option, so the job is again at argv[2] and the argc checks below hold.
    for (; argc > 2; --argc, ++argv) {
        const std::string option = argv[2];
        if (option == "refuse-folder-lock") {
            platform::SetRefused(platform::Refusal::FolderLock, true);
        } else if (option == "no-pauses") {
            SetRetryPause([](int) {});
        } else if (option == "as-nobody") {
            if (!BecomeNobody()) {
                return 6;
            }
        } else {
            break;
        }
    }
    const std::string job = argc > 2 ? argv[2] : "";
    if (job == "save" && argc == 5) {
        return SaveLines({argv[4]}, argv[3]) ? 0 : 5;
    }
    if (job == "append-one" && argc == 5) {
        AppendLine(argv[3], argv[4]);
        return 0;
    }
    if (job == "hold-lock" && argc == 4) {
        return HoldLock(argv[3]);
    }
    if (job == "append" && argc == 6) {
        return Append(argv[3], argv[4], std::stoi(argv[5]));
    }
    if (job == "save-until-killed" && argc == 6) {
        return SaveUntilKilled(argv[3], std::stoi(argv[4]),
                               static_cast<unsigned>(std::stoul(argv[5])));
    }
    std::cerr << "unknown child job" << std::endl;
    return 1;
}

QStringList FileChildArguments(const QStringList& job) {
    return QStringList{kChildFlag} + job;
}

LineList SavedContent(char which, int lineCount) {
    LineList lines;
    for (int i = 0; i < lineCount; ++i) {
        // A and B lines have equal length but differ in letter and filler, so a mixture shows in
        // the bytes, not the size.
        lines.push_back(std::string(1, which) + " line " + std::to_string(i) +
                        std::string(40, static_cast<char>(which == 'A' ? 0xC0 : 0xE0)));
    }
    return lines;
}
