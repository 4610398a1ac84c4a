#include "progress/workbooksheets.h"

#include <string>

#include "progress/progresstexts.h"

namespace {

// One column of a sheet whose rows are Row: its heading, its width and what its cell holds.
template <typename Row>
struct Column {
    std::string_view heading;
    double width;
    SheetCell (*cell)(const Row& row);
    bool perHistory = false;  // only where the figures come from several histories
};

template <typename Row>
using RowWalk = void (*)(const HistoryFigures& figures, const std::vector<std::string>& histories,
                         const std::function<void(const Row& row)>& take);

SheetCell Text(std::string_view text) {
    return {SheetCell::Kind::Text, text, 0};
}

SheetCell Count(long long number) {
    return {SheetCell::Kind::Count, {}, number};
}

// Verdicts before any name line, and name lines whose stamp is no real moment, have no start.
SheetCell Moment(std::string_view stamp) {
    return stamp.empty() ? SheetCell{} : SheetCell{SheetCell::Kind::Moment, stamp, 0};
}

// The histories as the window names them, by their paths from the folder they share.
std::vector<std::string> HistoryNames(const HistoryFigures& figures) {
    std::vector<std::string> names;
    for (const QString& label : SourceLabels(figures)) {
        names.push_back(label.toStdString());
    }
    return names;
}

struct CountRow {
    const PlayerFigures& player;
    std::string_view history;
    int cubes;
    const CountFigures& count;
};

constexpr Column<CountRow> kCountColumns[] = {
    {"Игрок", 24, [](const CountRow& row) { return Text(row.player.name); }},
    {"Кубиков", 10, [](const CountRow& row) { return Count(row.cubes); }},
    {"Игр", 8, [](const CountRow& row) { return Count(row.count.games); }},
    {"Побед", 8, [](const CountRow& row) { return Count(row.count.wins); }},
    {"Ответ меньше", 15, [](const CountRow& row) { return Count(row.count.tooFew); }},
    {"Ответ больше", 15, [](const CountRow& row) { return Count(row.count.tooMany); }},
    {"История", 30, [](const CountRow& row) { return Text(row.history); }, true},
};

// Players in the order in which they first appear, then their histories, counts ascending.
void CountRows(const HistoryFigures& figures, const std::vector<std::string>& histories,
               const std::function<void(const CountRow&)>& take) {
    for (const PlayerFigures& player : figures.players) {
        for (const SourceFigures& part : player.bySource) {
            for (const auto& [cubes, count] : part.byCount) {
                take({player, histories[part.source], cubes, count});
            }
        }
    }
}

struct RunRow {
    const PlayerFigures& player;
    std::string_view history;
    const RunFigures& run;
};

constexpr Column<RunRow> kRunColumns[] = {
    {"Игрок", 24, [](const RunRow& row) { return Text(row.player.name); }},
    {"Начало", 20, [](const RunRow& row) { return Moment(row.run.started); }},
    {"Игр", 8, [](const RunRow& row) { return Count(row.run.games); }},
    {"Побед", 8, [](const RunRow& row) { return Count(row.run.wins); }},
    {"История", 30, [](const RunRow& row) { return Text(row.history); }, true},
};

// Every run, in the order of the histories and within each.
void RunRows(const HistoryFigures& figures, const std::vector<std::string>& histories,
             const std::function<void(const RunRow&)>& take) {
    for (const RunFigures& run : figures.runs) {
        take({figures.players[run.player], histories[run.source], run});
    }
}

struct TimeRow {
    const PlayerFigures& player;
    std::string_view history;
    const TimeAndCount& key;
    const CountFigures& count;
};

constexpr Column<TimeRow> kTimeColumns[] = {
    {"Игрок", 24, [](const TimeRow& row) { return Text(row.player.name); }},
    // Said, not left blank, where the history does not tell it.
    {"Время показа, мс", 17,
     [](const TimeRow& row) { return row.key.tim ? Count(*row.key.tim) : Text("не записано"); }},
    {"Кубиков", 10, [](const TimeRow& row) { return Count(row.key.cubes); }},
    {"Игр", 8, [](const TimeRow& row) { return Count(row.count.games); }},
    {"Побед", 8, [](const TimeRow& row) { return Count(row.count.wins); }},
    {"Ответ меньше", 15, [](const TimeRow& row) { return Count(row.count.tooFew); }},
    {"Ответ больше", 15, [](const TimeRow& row) { return Count(row.count.tooMany); }},
    {"История", 30, [](const TimeRow& row) { return Text(row.history); }, true},
};

// Players in the order in which they first appear, then their histories, the unknown time first,
// times and counts ascending.
void TimeRows(const HistoryFigures& figures, const std::vector<std::string>& histories,
              const std::function<void(const TimeRow&)>& take) {
    for (const PlayerFigures& player : figures.players) {
        for (const SourceFigures& part : player.bySource) {
            for (const auto& [key, count] : part.byTime) {
                take({player, histories[part.source], key, count});
            }
        }
    }
}

template <typename Row>
bool Shown(const Column<Row>& column, bool severalHistories) {
    return !column.perHistory || severalHistories;
}

template <typename Row, std::size_t N>
Sheet SheetOf(std::string_view name, const Column<Row> (&columns)[N], RowWalk<Row> walk) {
    Sheet sheet{name, {}, {}};
    sheet.columns = [&columns](const HistoryFigures& figures) {
        const bool several = figures.CountedSources() > 1;
        std::vector<SheetColumn> shown;
        for (const Column<Row>& column : columns) {
            if (Shown(column, several)) {
                shown.push_back({column.heading, column.width});
            }
        }
        return shown;
    };
    sheet.rows = [&columns, walk](const HistoryFigures& figures, const auto& take) {
        const std::vector<std::string> histories = HistoryNames(figures);
        const bool several = figures.CountedSources() > 1;
        std::vector<SheetCell> cells;
        walk(figures, histories, [&](const Row& row) {
            cells.clear();
            for (const Column<Row>& column : columns) {
                if (Shown(column, several)) {
                    cells.push_back(column.cell(row));
                }
            }
            take(cells);
        });
    };
    return sheet;
}

}  // namespace

const std::vector<Sheet>& WorkbookSheets() {
    static const std::vector<Sheet> sheets = {
        SheetOf("По игрокам и кубикам", kCountColumns, CountRows),
        SheetOf("По запускам", kRunColumns, RunRows),
        SheetOf("По времени показа", kTimeColumns, TimeRows),
    };
    return sheets;
}
