// The figures of a 100 MB history (about three million lines), and of 30 histories of 1 MB each on
// a teacher's stick, each beside the raw read of the same files: read() in the same 60 KB pieces
// and a count of their lines with memchr, no figures at all. Aim: each reading in under a second.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "bench/benchmarkregistry.h"
#include "history/historyfigures.h"
#include "history/historysearch.h"
#include "textfiles/cp1251.h"
#include "textfiles/textfiles.h"

namespace {

std::string Cp1251Of(std::string_view utf8) {
    std::string bytes;
    Utf8ToCp1251(utf8, bytes);
    return bytes;
}

// Runs of twenty games by a few dozen players, a change of settings now and then. The players of
// one computer are class's first; those of another start further on, some of them the same pupils
// in another letter case.
std::string HistoryBytes(std::size_t totalBytes, int computer = 0) {
    const std::string win = Cp1251Of("   Победа! Всего \"");
    const std::string loss = Cp1251Of("   Поражение! Правильно ");
    const std::string lossAnswer = Cp1251Of(", а не ");
    const std::string settings =
        Cp1251Of("   Параметры: dlinax = 7; dlinay = 5; tim = 5000; legko = ");
    const std::string player = Cp1251Of(computer % 2 == 0 ? "Ученик" : "УЧЕНИК");
    std::string text;
    text.reserve(totalBytes + 100);
    for (int i = 0; text.size() < totalBytes; ++i) {
        const int cubes = i * 7 % 23;
        if (i % 21 == 0) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, " :> %02d.%02d.2026 %02d:%02d:%02d", i % 28 + 1,
                          i % 12 + 1, i % 24, i % 60, i % 59);
            text += player + std::to_string(i % 37 + computer * 5) + stamp;
        } else if (i % 97 == 0) {
            text += settings + std::to_string(i % 9 + 2);
        } else if (i % 3 == 0) {
            text +=
                loss + std::to_string(cubes) + lossAnswer + std::to_string(cubes + i % 5 - 2) + "!";
        } else {
            text += win + std::to_string(cubes) + "\"";
        }
        text += "\r\n";
    }
    return text;
}

std::size_t RawReadLineCount(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return 0;
    }
    std::string piece(kFilePieceSize, '\0');
    std::size_t lines = 0;
    for (;;) {
        const ssize_t got = read(descriptor, piece.data(), piece.size());
        if (got <= 0) {
            break;
        }
        const char* position = piece.data();
        const char* const end = position + got;
        while ((position = static_cast<const char*>(std::memchr(position, '\n', end - position)))) {
            ++lines;
            ++position;
        }
    }
    close(descriptor);
    return lines;
}

double RawReadMilliseconds(const std::vector<std::string>& paths, std::size_t& lines) {
    return MillisecondsOf([&] {
        lines = 0;
        for (const std::string& path : paths) {
            lines += RawReadLineCount(path);
        }
    });
}

}  // namespace

SOCH_BENCHMARK(HistoryFigures) {
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("No temporary folder\n");
        return;
    }
    const std::string path = folder.filePath("История.txt").toStdString();
    const std::string bytes = HistoryBytes(std::size_t{100} << 20);
    std::ofstream(path, std::ios::binary) << bytes;

    std::vector<double> raw, figures;
    std::size_t lines = 0;
    std::size_t games = 0;
    for (int run = 0; run < 5; ++run) {
        raw.push_back(MillisecondsOf([&] { lines = RawReadLineCount(path); }));
        figures.push_back(MillisecondsOf([&] {
            const std::optional<HistoryFigures> read = ReadHistoryFigures(path);
            games = 0;
            for (const RunFigures& r : read ? read->runs : std::vector<RunFigures>{}) {
                games += static_cast<std::size_t>(r.games);
            }
        }));
    }
    const double fastest = Fastest(figures);
    std::printf("%zu MB, %zu lines, %zu games; fastest of 5 runs\n", bytes.size() >> 20, lines,
                games);
    std::printf("raw read (read + memchr count)  %8.1f ms\n", Fastest(raw));
    std::printf("ReadHistoryFigures              %8.1f ms  %.2fx  %s 1 s\n", fastest,
                fastest / Fastest(raw), fastest < 1000 ? "under" : "OVER");
}

SOCH_BENCHMARK(ManyHistories) {
    constexpr int kComputers = 30;
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("No temporary folder\n");
        return;
    }
    std::vector<std::string> files;
    for (int computer = 0; computer < kComputers; ++computer) {
        const QString place = folder.filePath(QStringLiteral("Компьютер-%1").arg(computer + 1));
        QDir().mkpath(place);
        files.push_back(QDir(place).filePath(QStringLiteral("История.txt")).toStdString());
        std::ofstream(files.back(), std::ios::binary)
            << HistoryBytes(std::size_t{1} << 20, computer);
    }
    const std::string stick = folder.path().toStdString();

    std::vector<double> raw, figures;
    std::size_t lines = 0;
    std::size_t players = 0;
    std::size_t counted = 0;
    for (int run = 0; run < 5; ++run) {
        raw.push_back(RawReadMilliseconds(files, lines));
        figures.push_back(MillisecondsOf([&] {
            const HistoriesRead read = ReadHistoriesAt({stick});
            players = read.figures.players.size();
            counted = read.figures.CountedSources();
        }));
    }
    const double fastest = Fastest(figures);
    std::printf(
        "%d histories of 1 MB in a folder each, %zu lines; %zu counted, %zu players; "
        "fastest of 5 runs\n",
        kComputers, lines, counted, players);
    std::printf("raw read (read + memchr count)  %8.1f ms\n", Fastest(raw));
    std::printf(
        "ReadHistoriesAt                 %8.1f ms  %.2fx  %s 1 s  (search, copies, figures)\n",
        fastest, fastest / Fastest(raw), fastest < 1000 ? "under" : "OVER");
}
