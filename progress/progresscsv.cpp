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

void WriteFigures(const CountFigures& count, std::ostream& out) {
    out << ',' << count.games << ',' << count.wins << ',' << count.tooFew << ',' << count.tooMany;
}

// The source column, where there is one, and the row's end.
class RowEnd {
public:
    explicit RowEnd(const HistoryFigures& figures)
        : figures_(figures), named_(figures.CountedSources() > 1) {}

    void Header(std::string_view header, std::ostream& out) const {
        out << header << (named_ ? ",source" : "") << kRowEnd;
    }
    void End(std::size_t source, std::ostream& out) const {
        if (named_) {
            out << ',';
            WriteField(figures_.sources[source].path, out);
        }
        out << kRowEnd;
    }

private:
    const HistoryFigures& figures_;
    bool named_;
};

}  // namespace

void WriteCountsCsv(const HistoryFigures& figures, std::ostream& out) {
    const RowEnd end(figures);
    end.Header("player,cubes,games,wins,too_few,too_many", out);
    for (const PlayerFigures& player : figures.players) {
        for (const SourceFigures& part : player.bySource) {
            for (const auto& [cubes, count] : part.byCount) {
                WriteField(player.name, out);
                out << ',' << cubes;
                WriteFigures(count, out);
                end.End(part.source, out);
            }
        }
    }
}

void WriteRunsCsv(const HistoryFigures& figures, std::ostream& out) {
    const RowEnd end(figures);
    end.Header("player,started,games,wins", out);
    for (const RunFigures& run : figures.runs) {
        WriteField(figures.players[run.player].name, out);
        out << ',' << run.started << ',' << run.games << ',' << run.wins;
        end.End(run.source, out);
    }
}

void WriteTimesCsv(const HistoryFigures& figures, std::ostream& out) {
    const RowEnd end(figures);
    end.Header("player,tim,cubes,games,wins,too_few,too_many", out);
    for (const PlayerFigures& player : figures.players) {
        for (const SourceFigures& part : player.bySource) {
            for (const auto& [key, count] : part.byTime) {
                WriteField(player.name, out);
                out << ',';
                if (key.tim) {
                    out << *key.tim;
                }
                out << ',' << key.cubes;
                WriteFigures(count, out);
                end.End(part.source, out);
            }
        }
    }
}
