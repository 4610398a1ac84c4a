// The game window's 100 ms tick asks for its whole screen every time: the welcome screen in the
// welcome state, every cube while the cubes are on show. Each is printed beside one plain white
// fill of the same grid image, the least a redraw of that image can cost. The first tick of a game
// (with the new game's repaint) draws every cube on a white grid; the ticks after it ask for the
// same cubes again, which change nothing.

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

void PrintRow(const QString& screen, double tick, double fill) {
    std::printf("%-44s %10.1f %10.1f %8.2fx\n", qPrintable(screen), tick, fill, tick / fill);
}

// A grid with a cube in every cell, on show long enough for every measured tick.
void MeasureGrid(int columns, int rows) {
    QTemporaryDir folder;
    QFile settings(folder.filePath(QStringLiteral("Программа.ini")));
    if (!folder.isValid() || !settings.open(QIODevice::WriteOnly)) {
        std::printf("No temporary folder\n");
        return;
    }
    settings.write(QStringLiteral("dlinax=%1\r\ndlinay=%2\r\ntim=1000000000\r\nlegko=1\r\n")
                       .arg(columns)
                       .arg(rows)
                       .toLatin1());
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
    const double fill = MicrosecondsPerCall([&] { plain.fill(Qt::white); });
    const QString grid = QStringLiteral("%1 x %2 (%3x%4 px)")
                             .arg(columns)
                             .arg(rows)
                             .arg(plain.width())
                             .arg(plain.height());

    PrintRow(grid + ", welcome", MicrosecondsPerCall([&] { window.Timer1Timer(); }), fill);
    PrintRow(grid + ", first tick of a game", MicrosecondsPerCall([&] {
                 window.N2Click();
                 window.Timer1Timer();
             }),
             fill);
    PrintRow(grid + ", cubes on show", MicrosecondsPerCall([&] { window.Timer1Timer(); }), fill);
}

}  // namespace

SOCH_BENCHMARK(GameTick) {
    std::printf("microseconds per call, fastest of %d rounds of %d\n", kRounds, kTicksPerRound);
    std::printf("%-44s %10s %10s %9s\n", "screen", "tick", "plain fill", "ratio");
    MeasureGrid(10, 10);
    MeasureGrid(20, 15);
}
