// The memory a huge roster takes: a history of a million distinct names (33 MB of name lines, as a
// hostile or a very long-lived history may hold), and the same names with a game each, read in a
// child process of its own, so that the figures are that reading's alone. Reported per player: the
// growth of the peak resident set (VmHWM) over the child's start, and the heap the figures hold
// at the end (mallinfo2). Aim: a few hundred bytes per player for the name lines alone; a game
// adds its figures, per history and over all.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/benchmarkregistry.h"
#include "history/historyfigures.h"
#include "textfiles/cp1251.h"

namespace {

constexpr int kPlayers = 1'000'000;

// "Уч000123 :> 01.12.2026 10:00:00", each name once; with a game, a win after each.
void WriteRoster(const std::string& path, bool withGames) {
    std::string player;
    Utf8ToCp1251("Уч", player);
    std::string win;
    Utf8ToCp1251("   Победа! Всего \"5\"\r\n", win);
    std::ofstream out(path, std::ios::binary);
    char number[16];
    for (int i = 0; i < kPlayers; ++i) {
        std::snprintf(number, sizeof number, "%06d", i);
        out << player << number << " :> 01.12.2026 10:00:00\r\n";
        if (withGames) {
            out << win;
        }
    }
}

long StatusKilobytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    long kilobytes = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0) {
            kilobytes = std::strtol(line + length, nullptr, 10);
        }
    }
    std::fclose(status);
    return kilobytes;
}

// Small blocks and those the allocator maps on their own alike.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct RosterMemory {
    long players = 0;
    double peakBytes = 0;  // growth of VmHWM over the start, in bytes
    double heldBytes = 0;  // heap in use at the end over the start, in bytes
};

// Reads in a child, which hands back its figures through a pipe.
RosterMemory MeasureInChild(const std::string& path) {
    int channel[2];
    RosterMemory memory;
    if (pipe(channel) != 0) {
        return memory;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The parent's pages the child has touched count from here only.
        std::FILE* reset = std::fopen("/proc/self/clear_refs", "w");
        if (reset != nullptr) {
            std::fputs("5", reset);  // resets VmHWM to the present resident set
            std::fclose(reset);
        }
        const long startResident = StatusKilobytes("VmHWM:");
        const std::size_t startHeap = HeapInUse();
        const std::optional<HistoryFigures> figures = ReadHistoryFigures(path);
        RosterMemory measured;
        measured.players = figures ? static_cast<long>(figures->players.size()) : -1;
        measured.peakBytes = (StatusKilobytes("VmHWM:") - startResident) * 1024.0;
        measured.heldBytes = static_cast<double>(HeapInUse() - startHeap);
        const bool sent = write(channel[1], &measured, sizeof measured) == sizeof measured;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    if (child > 0 && read(channel[0], &memory, sizeof memory) != sizeof memory) {
        memory = {};
    }
    close(channel[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return memory;
}

}  // namespace

SOCH_BENCHMARK(HistoryRoster) {
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("No temporary folder\n");
        return;
    }
    std::printf("a million distinct names, read in a child process; bytes per player\n");
    std::printf("history                            size    peak RSS growth   heap held\n");
    for (const bool withGames : {false, true}) {
        const std::string path =
            folder.filePath(withGames ? "games.txt" : "names.txt").toStdString();
        WriteRoster(path, withGames);
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        const double megabytes = static_cast<double>(file.tellg()) / (1 << 20);
        const RosterMemory memory = MeasureInChild(path);
        const double players = memory.players > 0 ? static_cast<double>(memory.players) : 1;
        std::printf("%-30s %6.1f MB   %10.0f B   %9.0f B\n",
                    withGames ? "each name with one game" : "name lines alone", megabytes,
                    memory.peakBytes / players, memory.heldBytes / players);
        std::remove(path.c_str());
    }
}
