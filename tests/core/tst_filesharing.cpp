// Copies of the program sharing their files: a file another copy holds, whatever else happens in
// the folder, waits for a file's lock, a read that holds up no save, appends from many copies at
// once, a copy killed while saving.

#include <algorithm>
#include <map>
#include <memory>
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

enum class Operation { Save, Load, Append };

}  // namespace

// Another process holds the file through every try, or lets it go after some of them. Only tries
// during which nothing happened to the file count: a queue of copies that each add their line is
// waited out however long it takes, up to a bound that holds whatever happens to the file, and
// what happens elsewhere in the folder counts for nothing.
TEST_CASE("A file another copy holds is waited for through the tries") {
    enum class Meanwhile {
        Nothing,
        Queue,  // a line goes in at every pause, as the copies ahead add theirs
        Churn,  // another program makes and removes a file in the folder at every pause
    };
    struct Row {
        const char* name;
        Operation operation;
        int releaseAfter;  // pauses; 0: never
        Meanwhile meanwhile = Meanwhile::Nothing;
    };
    const Row rows[] = {
        {"save, held throughout", Operation::Save, 0},
        {"save, released midway", Operation::Save, 100},
        {"load, held throughout", Operation::Load, 0},
        {"load, released midway", Operation::Load, 100},
        {"append, held throughout", Operation::Append, 0},
        {"append, released midway", Operation::Append, 100},
        {"append, released at the last try", Operation::Append, kFileTries - 1},
        {"append, a moving queue longer than the tries", Operation::Append, 2 * kFileTries,
         Meanwhile::Queue},
        {"save, a moving queue longer than the tries", Operation::Save, 2 * kFileTries,
         Meanwhile::Queue},
        {"append, a queue that moves for ever", Operation::Append, 0, Meanwhile::Queue},
        {"append, held while the folder churns", Operation::Append, 0, Meanwhile::Churn},
        {"save, held while the folder churns", Operation::Save, 0, Meanwhile::Churn},
        {"load, held while the folder churns", Operation::Load, 0, Meanwhile::Churn},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        const fs::path file = files.At("История.txt");
        const std::string path = Utf8(file);
        REQUIRE(SaveLines({"old"}, path));

        ChildProcess holder("hold-lock", {path});
        REQUIRE(holder.Started());
        REQUIRE(holder.ReadLine() == "locked");

        bool released = false;
        std::string movedIn;
        files.Pauses().OnPause([&](int count) {
            // Bounded too, so that a wait without a bound fails the test instead of hanging it.
            if (count < 2 * kLockTries && (row.releaseAfter == 0 || count < row.releaseAfter)) {
                if (row.meanwhile == Meanwhile::Queue) {
                    const std::string line = "q" + std::to_string(count) + "\r\n";
                    WriteBytes(file, "old\r\n" + (movedIn += line));
                } else if (row.meanwhile == Meanwhile::Churn) {
                    WriteBytes(files.At("churn" + std::to_string(count % 2)), "x");
                    fs::remove(files.At("churn" + std::to_string(1 - count % 2)));
                }
            }
            if (count == row.releaseAfter) {
                const ChildExit exit = holder.Wait();
                released = !exit.killed && exit.code == 0;
            }
        });
        bool succeeded = false;
        LineList lines{"kept"};
        switch (row.operation) {
            case Operation::Save:
                succeeded = SaveLines({"new"}, path);
                break;
            case Operation::Load:
                succeeded = LoadLines(lines, path);
                break;
            case Operation::Append:
                succeeded = AppendLine(path, "new");
                break;
        }
        const bool held = row.releaseAfter == 0;
        const int heldTries = row.meanwhile == Meanwhile::Queue ? kLockTries : kFileTries;
        CHECK(released == !held);
        CHECK(files.Pauses().Count() == (held ? heldTries : row.releaseAfter));
        CHECK(succeeded == !held);
        if (row.operation == Operation::Load) {
            CHECK(lines == (held ? LineList{"kept"} : LineList{"old"}));
        } else {
            const std::string after =
                row.operation == Operation::Save ? "new\r\n" : "old\r\n" + movedIn + "new\r\n";
            CHECK(ReadBytes(file) == (held ? "old\r\n" + movedIn : after));
        }
        std::vector<std::string> entries = files.Entries();
        std::erase_if(entries, [](const std::string& name) { return name.starts_with("churn"); });
        CHECK(entries == ExpectedEntries({"История.txt"}));
        if (held) {
            const ChildExit exit = holder.Wait();
            CHECK_FALSE(exit.killed);
        }
    }
}

// A wait for the lock ends as soon as the holder lets it go, and ends without it when the
// holder keeps it.
TEST_CASE("A wait for the lock ends when the holder lets go, or without it") {
    for (const bool released : {true, false}) {
        INFO(std::string(released ? "let go while waiting" : "kept"));
        FileFixture files;
        const std::string file = files.Native("История.txt");
        ChildProcess holder("hold-lock", {file});
        REQUIRE(holder.Started());
        REQUIRE(holder.ReadLine() == "locked");
        if (released) {
            holder.CloseInput();  // the holder ends, and its lock with it
        }
        const int wait = released ? 60000 : 1;
        CHECK(IsHeld(platform::FileLock::Acquire(file, true, wait)) == released);
        holder.Wait();
        CHECK(IsHeld(platform::FileLock::Acquire(file, true, 0)));
    }
}

// The progress window reads the history while the game goes on: a save and an append made in the
// middle of its read go in at once, and the read goes on to the end of what it began with. On
// Windows only the system's replacement does that; wine, like the system's plain rename, replaces
// no file that is open, so there a save waits for the read to end.
TEST_CASE("A read of the progress reader holds up no save") {
    if (UnderWine()) {
        MESSAGE("not under wine: it replaces no file that is open");
        return;
    }
    FileFixture files;
    const std::string path = files.Native("История.txt");
    const LineList old = SavedContent('A', 3000);  // several pieces
    REQUIRE(SaveLines(old, path));
    LineList read;
    bool saved = false;
    bool appended = false;
    CHECK(ReadFinishedLines(path, [&](std::string_view line) {
              if (read.size() == 10) {
                  saved = SaveLines({"new"}, path);
                  appended = AppendLine(path, "more");
              }
              read.emplace_back(line);
          }) == LinesRead::Read);
    CHECK(saved);
    CHECK(appended);
    CHECK(files.Pauses().Count() == 0);
    CHECK((read == old));
    CHECK(ReadBytes(files.At("История.txt")) == "new\r\nmore\r\n");
}

// Copies of the program appending to one history file at once lose no line: copies that only
// take turns are all served, copies that reach the file through a link in another folder
// exclude the others too. In a folder that takes no new file, which can hold no lock file, the file
// is written in place, locked itself, and on Windows shared with no other copy while it is written,
// so that no line is lost either.
TEST_CASE("Copies appending at once lose no line") {
    struct Row {
        const char* name;
        int processes;
        int linesEach;
        int historyLines;
        bool halfThroughALink;
        bool newEntryRefused = false;
    };
    const Row rows[] = {
        {"six copies", 6, 20, 4000, false},
        // Short appends one after another: the lock is free only for moments.
        {"eight copies taking turns", 8, 60, 2000, false},
#ifndef _WIN32
        {"half through a link", 4, 20, 4000, true},
#endif
        {"folder that takes no new file", 4, 20, 4000, false, true},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        // Wine queues no lock request: a copy that waits for the lock tries again and again, and
        // with wine's slow flushes its tries can run out while the others take their turns, so
        // there its line is dropped as when the file stays held. Only copies that share no lock
        // are run there, and two of them.
        if (UnderWine() && !row.newEntryRefused) {
            MESSAGE((std::string("not under wine: ") + row.name));
            continue;
        }
        FileFixture files;
        const fs::path file = files.At("История.txt");
        // A history of some length, so that each append takes a while to read it.
        const LineList earlier = SavedContent('A', row.historyLines);
        if (row.newEntryRefused) {
            WriteBytes(file, JoinLines(earlier));  // no lock file made beside it
            platform::SetRefused(platform::Refusal::NewEntry, true);
        } else {
            REQUIRE(SaveLines(earlier, Utf8(file)));
        }
        const auto identity = FileIdentity(file);
        fs::path link = file;
        if (row.halfThroughALink) {
            // Another copy's folder, whose history is a link to this one.
            fs::create_directory(files.At("other"));
            link = files.At("other/История.txt");
            fs::create_symlink(file, link);
        }
        const int processes = UnderWine() ? 2 : row.processes;
        std::vector<std::unique_ptr<ChildProcess>> children;
        for (int i = 0; i < processes; ++i) {
            std::vector<std::string> arguments{Utf8(i % 2 ? link : file), "p" + std::to_string(i),
                                               std::to_string(row.linesEach)};
            if (row.newEntryRefused) {
                arguments.insert(arguments.begin(), "refuse-new-entry");
            }
            children.push_back(std::make_unique<ChildProcess>("append", arguments));
            REQUIRE(children.back()->Started());
        }
        for (const auto& child : children) {
            CHECK(child->WriteLine("go"));
        }
        for (const auto& child : children) {
            const ChildExit exit = child->Wait();
            CHECK_FALSE(exit.killed);
            CHECK(exit.code == 0);
        }
        LineList lines;
        CHECK(LoadLines(lines, Utf8(file)));
        REQUIRE(lines.size() ==
                earlier.size() + static_cast<std::size_t>(processes * row.linesEach));
        CHECK(std::equal(earlier.begin(), earlier.end(), lines.begin()));
        std::map<std::string, int> nextOf;  // each process's lines stay in its order
        for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(earlier.size());
             line != lines.end(); ++line) {
            const std::size_t space = line->find(' ');
            REQUIRE_MESSAGE(space != std::string::npos, *line);
            CHECK(std::stoi(line->substr(space + 1)) == nextOf[line->substr(0, space)]++);
        }
        CHECK(nextOf.size() == static_cast<std::size_t>(processes));
        std::vector<std::string> expected{"История.txt"};
        if (row.halfThroughALink) {
            expected.push_back("other");
        }
        if (row.newEntryRefused) {
            CHECK(files.Entries() == expected);
            CHECK(FileIdentity(file) == identity);
        } else {
            CHECK(files.Entries() == ExpectedEntries(expected));
        }
        if (row.halfThroughALink) {
            CHECK(fs::is_symlink(link));
            CHECK(EntryNames(files.At("other")) == std::vector<std::string>{"История.txt"});
        }
    }
}

// Killed at any moment while saving, a process leaves the whole old or the whole new file, and
// the new file it was writing is removed by the next save in the folder.
TEST_CASE("A copy killed at any moment of a save leaves a whole file") {
    FileFixture files;
    const fs::path file = files.At("Программа.ini");
    const int lineCount = 20000;  // about 1 MB, many pieces
    const std::string first = JoinLines(SavedContent('A', lineCount));
    const std::string second = JoinLines(SavedContent('B', lineCount));
    REQUIRE(SaveLines(SavedContent('A', lineCount), Utf8(file)));

    int sawFirst = 0;
    int sawSecond = 0;
    int leftBehind = 0;  // kills that fell between making the new file and renaming it
    for (int run = 0; run < 40; ++run) {
        INFO("run ", run);
        const std::vector<std::string> entriesBefore = files.Entries();
        ChildProcess child("save-until-killed",
                           {Utf8(file), std::to_string(lineCount), std::to_string(run)});
        REQUIRE(child.Started());
        const ChildExit exit = child.Wait();
        INFO("exit code ", exit.code);
        CHECK(exit.killed);
        const std::string bytes = ReadBytes(file);
        INFO(bytes.size(), " bytes");
        REQUIRE((bytes == first || bytes == second));
        (bytes == first ? sawFirst : sawSecond)++;
        for (const std::string& entry : files.Entries()) {
            leftBehind += std::count(entriesBefore.begin(), entriesBefore.end(), entry) == 0;
        }
    }
    // The kills fell at different moments, some in the middle of a save.
    CHECK(sawFirst > 0);
    CHECK(sawSecond > 0);
    // What a kill leaves behind never stands in the way of the next save.
    CHECK(SaveLines({"after"}, Utf8(file)));
    CHECK(ReadBytes(file) == "after\r\n");
    std::vector<std::string> entries = files.Entries();
    std::erase(entries, "Программа.ini");
    std::erase(entries, platform::kLockFileName);
    // Each killed copy leaves its new file, under a name of its own that starts with a dot, and
    // the next save takes it away. On Windows an unfinished new file goes with the process that
    // made it, so only one killed between its flush and its move stays; elsewhere some of the
    // kills leave one.
    if (!kOnWindows) {
        CHECK(leftBehind > 0);
    }
    CHECK(entries.empty());
}

// A new file is removed only once its writer is gone: one that a living copy is writing stays
// through another copy's saves, and goes with the next save once that copy is killed. Only the
// writer's lock counts, not the process ID in the name, which may be another process's by then.
TEST_CASE("A new file is removed only once its writer is gone") {
    FileFixture files;
    const std::string history = files.Native("История.txt");
    REQUIRE(SaveLines({"old"}, history));
    // Left by a killed save of a process whose ID is this one's now.
    const std::string reused = platform::NewFileName(CurrentProcessId(), 999999);
    WriteBytes(files.At(reused), "half a save");
    ChildProcess writer("write-new-file", {files.Native("Программа.ini")});
    REQUIRE(writer.Started());
    const std::string written = writer.ReadLine();
    REQUIRE(platform::IsNewFileName(written));
    const std::vector<std::string> names = files.Entries();
    REQUIRE(std::count(names.begin(), names.end(), written) == 1);

    CHECK(AppendLine(history, "while it writes"));
    CHECK(files.Entries() == ExpectedEntries({"История.txt", written}));
    writer.Kill();
    // Windows takes an unfinished new file away with the process that made it.
    const std::vector<std::string> left = kOnWindows
                                              ? std::vector<std::string>{"История.txt"}
                                              : std::vector<std::string>{"История.txt", written};
    CHECK(files.Entries() == ExpectedEntries(left));
    CHECK(AppendLine(history, "after"));
    CHECK(files.Entries() == ExpectedEntries({"История.txt"}));
    CHECK(ReadBytes(files.At("История.txt")) == "old\r\nwhile it writes\r\nafter\r\n");
}
