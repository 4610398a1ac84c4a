// The game window's 100 ms tick redraws its whole screen every time: the welcome screen in the
// welcome state, every cube while the cubes are on show. Each is printed beside one plain white
// fill of the same grid image, the least a redraw of that image can cost.

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/benchmarkregistry.h"
#include "game/gamewindow.h"
#include "game/griddrawing.h"
#include "game/gridlabel.h"

namespace {

constexpr int kRounds = 7;
constexpr int kTicksPerRound = 200;

// Microseconds per call: the fastest round of several.
template <typename Work>
double MicrosecondsPerCall(Work&& work) {
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        rounds.push_back(MillisecondsOf([&] {
                             for (int i = 0; i < kTicksPerRound; ++i) {
                                 work();
                             }
                         }) *
                         1000.0 / kTicksPerRound);
    }
    return *std::min_element(rounds.begin(), rounds.end());
}

void PrintRow(const char* screen, double tick, double fill) {
    std::printf("%-22s %12.1f %12.1f %8.1fx\n", screen, tick, fill, tick / fill);
}

}  // namespace

SOCH_BENCHMARK(GameTick) {
    QTemporaryDir folder;
    QFile settings(folder.filePath(QStringLiteral("Программа.ini")));
    if (!folder.isValid() || !settings.open(QIODevice::WriteOnly)) {
        std::printf("No temporary folder\n");
        return;
    }
    // A 10 x 10 grid with a cube in every cell, on show long enough for every measured tick.
    settings.write("dlinax=10\r\ndlinay=10\r\ntim=1000000000\r\nlegko=1\r\n");
    settings.close();

    Game game({settings.fileName().toStdString(),
               folder.filePath(QStringLiteral("История.txt")).toStdString()},
              1);
    TForm2 window(game);
    window.Timer1->stop();
    window.SetNamePrompt([] { return QStringLiteral("Игрок"); });
    window.show();
    window.Timer1Timer();  // asks the name once

    QImage plain = MakeGridImage(window.Label1->image().size());
    const double fill = MicrosecondsPerCall([&] { RepaintGrid(plain); });

    std::printf("grid %dx%d px; microseconds per call, fastest of %d rounds of %d\n", plain.width(),
                plain.height(), kRounds, kTicksPerRound);
    std::printf("%-22s %12s %12s %9s\n", "screen", "tick", "plain fill", "ratio");
    PrintRow("welcome", MicrosecondsPerCall([&] { window.Timer1Timer(); }), fill);
    window.N2Click();
    PrintRow("10 x 10 cubes", MicrosecondsPerCall([&] { window.Timer1Timer(); }), fill);
}
