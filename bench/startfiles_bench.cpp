// The game's own file work at start-up (the settings loaded and put in their normal form, the
// history made sure of) in a folder where «Программа.ini» is a settings file already in its normal
// form, and in one where it is a FIFO, which no try turns into a file: the FIFO start may cost at
// most 50 ms more.

#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/benchmarkregistry.h"
#include "game/game.h"

namespace {

constexpr int kRuns = 15;
constexpr double kAimMs = 50;

// Milliseconds of a start in the folder: the fastest of several.
double StartMs(const QTemporaryDir& folder) {
    const GameFiles files{folder.filePath(QStringLiteral("Программа.ini")).toStdString(),
                          folder.filePath(QStringLiteral("История.txt")).toStdString()};
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.push_back(MillisecondsOf([&] { Game game(files, 1); }));
    }
    return Fastest(runs);
}

}  // namespace

SOCH_BENCHMARK(StartFiles) {
    const QTemporaryDir normal;
    const QTemporaryDir fifo;
    if (!normal.isValid() || !fifo.isValid() ||
        mkfifo(fifo.filePath(QStringLiteral("Программа.ini")).toUtf8().constData(), 0644) != 0) {
        std::printf("No temporary folder\n");
        return;
    }
    {
        Game first({normal.filePath(QStringLiteral("Программа.ini")).toStdString(),
                    normal.filePath(QStringLiteral("История.txt")).toStdString()},
                   1);
    }  // writes the normal form, which the measured starts then leave alone
    const double normalMs = StartMs(normal);
    const double fifoMs = StartMs(fifo);
    const double extra = fifoMs - normalMs;
    std::printf("%-34s %10s %10s %10s\n", "start (fastest of several runs)", "normal ms", "FIFO ms",
                "extra ms");
    std::printf("%-34s %10.2f %10.2f %10.2f  %s %.0f ms\n", "settings and history at start",
                normalMs, fifoMs, extra, extra <= kAimMs ? "within" : "OVER", kAimMs);
}
