#include "progress/workbooksheets.h"

#include <array>

namespace {

// One column of a sheet whose rows are Row: its heading, its width and what its cell holds.
template <typename Row>
struct Column {
    std::string_view heading;
    double width;
    SheetCell (*cell)(const Row& row);
};

template <typename Row>
using RowWalk = void (*)(const HistoryFigures& figures,
                         const std::function<void(const Row& row)>& take);

SheetCell Text(std::string_view text) {
    return {SheetCell::Kind::Text, text, 0};
}

SheetCell Count(long long number) {
    return {SheetCell::Kind::Count, {}, number};
}

// Verdicts before any name line have no start.
SheetCell Moment(std::string_view stamp) {
    return stamp.empty() ? SheetCell{} : SheetCell{SheetCell::Kind::Moment, stamp, 0};
}

struct CountRow {
    const PlayerFigures& player;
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
};

// Players in the order in which they first appear, counts ascending.
void CountRows(const HistoryFigures& figures, const std::function<void(const CountRow&)>& take) {
    for (const PlayerFigures& player : figures.players) {
        for (const auto& [cubes, count] : player.byCount) {
            take({player, cubes, count});
        }
    }
}

struct RunRow {
    const PlayerFigures& player;
    const RunFigures& run;
};

constexpr Column<RunRow> kRunColumns[] = {
    {"Игрок", 24, [](const RunRow& row) { return Text(row.player.name); }},
    {"Начало", 20, [](const RunRow& row) { return Moment(row.run.started); }},
    {"Игр", 8, [](const RunRow& row) { return Count(row.run.games); }},
    {"Побед", 8, [](const RunRow& row) { return Count(row.run.wins); }},
};

// Every run, in the order of the history.
void RunRows(const HistoryFigures& figures, const std::function<void(const RunRow&)>& take) {
    for (const RunFigures& run : figures.runs) {
        take({figures.players[run.player], run});
    }
}

template <typename Row, std::size_t N>
Sheet SheetOf(std::string_view name, const Column<Row> (&columns)[N], RowWalk<Row> walk) {
    Sheet sheet{name, {}, {}};
    for (const Column<Row>& column : columns) {
        sheet.columns.push_back({column.heading, column.width});
    }
    sheet.rows = [&columns, walk](const HistoryFigures& figures, const auto& take) {
        std::array<SheetCell, N> cells;
        walk(figures, [&](const Row& row) {
            for (std::size_t i = 0; i < N; ++i) {
                cells[i] = columns[i].cell(row);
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
    };
    return sheets;
}
