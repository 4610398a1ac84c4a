#include "progress/progresscsv.h"

#include <ostream>
#include <string_view>

namespace {

void WriteField(std::string_view text, std::ostream& out) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << text;
        return;
    }
    out << '"';
    for (const char c : text) {
        out << c;
        if (c == '"') {
            out << '"';
        }
    }
    out << '"';
}

constexpr std::string_view kRowEnd = "\r\n";

}  // namespace

void WriteCountsCsv(const HistoryFigures& figures, std::ostream& out) {
    out << "player,cubes,games,wins,too_few,too_many" << kRowEnd;
    for (const PlayerFigures& player : figures.players) {
        for (const auto& [cubes, count] : player.byCount) {
            WriteField(player.name, out);
            out << ',' << cubes << ',' << count.games << ',' << count.wins << ',' << count.tooFew
                << ',' << count.tooMany << kRowEnd;
        }
    }
}

void WriteRunsCsv(const HistoryFigures& figures, std::ostream& out) {
    out << "player,started,games,wins" << kRowEnd;
    for (const RunFigures& run : figures.runs) {
        WriteField(figures.players[run.player].name, out);
        out << ',' << run.started << ',' << run.games << ',' << run.wins << kRowEnd;
    }
}
