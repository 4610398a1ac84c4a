// Lines longer than any the game writes, in a history that the progress reader reads line by line:
// skipped without being held, so that the reader's memory stays the same whatever the file holds.

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/childprocess.h"
#include "tests/core/coretesting.h"
#include "tests/core/filefixture.h"
#include "textfiles/textfiles.h"
#ifdef SOCH_WITH_HISTORY_FIGURES
#include "history/historyfigures.h"
#endif

namespace fs = std::filesystem;

namespace {

// Each line in short, so that a failure does not print long lines: its length, then its first
// byte where it has one.
std::vector<std::string> Shown(const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (const std::string& line : lines) {
        shown.push_back(std::to_string(line.size()) + line.substr(0, 1));
    }
    return shown;
}

std::vector<std::string> FinishedLines(const fs::path& file) {
    std::vector<std::string> lines;
    CHECK(ReadFinishedLines(Utf8(file), [&lines](std::string_view line) {
              lines.emplace_back(line);
          }) == LinesRead::Read);
    return lines;
}

}  // namespace

TEST_CASE("A line longer than the longest is skipped, and the lines around it are read") {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string longest(kLongestLine, 'x');
    const std::string overPieces(2 * kFilePieceSize + 7, 'y');
    const std::vector<Row> rows = {
        {"as long as the longest", "a\r\n" + longest + "\r\nb\r\n", {"a", longest, "b"}},
        {"one byte longer", "a\r\n" + longest + "x\r\nb\r\n", {"a", "b"}},
        {"longer than a piece", "a\r\n" + overPieces + "\r\nb\r\n", {"a", "b"}},
        {"ended by a lone CR", "a\r" + overPieces + "\rb\r", {"a", "b"}},
        // Its CR ends the first piece, its LF begins the second.
        {"its CR LF across two pieces", std::string(kFilePieceSize - 1, 'z') + "\r\nb\r\n", {"b"}},
        {"begun in one piece, longest in the next",
         "a\r\n" + std::string(kFilePieceSize - 3 - 10, 'w') + "\r\n" + longest + "\r\n",
         {"a", longest}},
        {"zero bytes", "a\r\n" + std::string(3 * kFilePieceSize, '\0') + "\r\nb\r\n", {"a", "b"}},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        FileFixture files;
        WriteBytes(files.At("История.txt"), row.bytes);
        const std::vector<std::string> lines = FinishedLines(files.At("История.txt"));
        CHECK(Shown(lines) == Shown(row.lines));
        CHECK((lines == row.lines));
        // A load keeps every line whole, as a save needs them.
        if (row.bytes.find('\0') == std::string::npos) {
            LineList loaded;
            CHECK(LoadLines(loaded, files.Native("История.txt")));
            CHECK(Shown(loaded) == Shown(SplitLines(row.bytes)));
        }
    }
}

#ifndef _WIN32

namespace {

// Far below what holding a gigabyte would take, well above what the test program needs to start.
constexpr rlim_t kAddressSpace = 100 * 1024 * 1024;

// AddressSanitizer reserves terabytes of address space for its own bookkeeping: under it only the
// peak memory tells.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// The largest the process has been in memory, in kilobytes, as the system counts it.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Under an address space of kAddressSpace where it can be limited, reads the file line by line
// ("lines") or for its figures ("figures"), and prints what it read and its peak memory:
// "<lines or runs> <kilobytes>".
int ReadInLittleMemory(const std::vector<std::string>& arguments) {
    const rlimit limit{kAddressSpace, kAddressSpace};
    if (kAddressSpaceLimited && setrlimit(RLIMIT_AS, &limit) != 0) {
        return 3;
    }
    std::size_t count = 0;
    if (arguments.at(1) == "lines") {
        if (ReadFinishedLines(arguments.at(0), [&count](std::string_view) { ++count; }) !=
            LinesRead::Read) {
            return 4;
        }
    } else {
#ifdef SOCH_WITH_HISTORY_FIGURES
        const std::optional<HistoryFigures> figures = ReadHistoryFigures(arguments.at(0));
        if (!figures) {
            return 4;
        }
        count = figures->runs.size();
#else
        return 5;
#endif
    }
    std::printf("%zu %ld\n", count, PeakKilobytes());
    return 0;
}

const ChildJob kReadInLittleMemory("read-in-little-memory", ReadInLittleMemory);

}  // namespace

// A gigabyte without a line break, between two runs of the game: sparse, so it costs no disk.
TEST_CASE("A gigabyte without a line break is read in little memory") {
    FileFixture files;
    const fs::path file = files.At("История.txt");
    const std::string run =
        "\xC2\xE0\xF1\xFF :> 01.01.2027 10:00:00\r\n"  // «Вася» in Windows-1251
        "   \xCF\xEE\xE1\xE5\xE4\xE0! \xC2\xF1\xE5\xE3\xEE \"5\"\r\n";
    WriteBytes(file, run);
    fs::resize_file(file, run.size() + (std::uintmax_t{1} << 30));
    {
        std::ofstream end(file, std::ios::binary | std::ios::app);
        end << "\r\n" << run;
    }
    std::vector<const char*> readers{"lines"};
#ifdef SOCH_WITH_HISTORY_FIGURES
    readers.push_back("figures");
#endif
    for (const char* reader : readers) {
        INFO(std::string(reader));
        ChildProcess child("read-in-little-memory", {Utf8(file), reader});
        REQUIRE(child.Started());
        const std::string said = child.ReadLine();
        const ChildExit exit = child.Wait();
        CHECK(exit.code == 0);
        const std::size_t space = said.find(' ');
        REQUIRE_MESSAGE(space != std::string::npos, said);
        // Both runs' lines, or both runs, and nothing of the gigabyte between them.
        CHECK(said.substr(0, space) == (std::string(reader) == "lines" ? "4" : "2"));
        const long peak = std::stol(said.substr(space + 1));
        MESSAGE((std::string(reader) + ": peak " + std::to_string(peak) + " kB"));
        CHECK(peak < 100 * 1024);
    }
}

#endif
