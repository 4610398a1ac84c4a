#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "history/historyfigures.h"

// What the workbook holds of the figures: its sheets, each a table of columns that say what every
// cell of a row is. A new sheet or a new column is one more row in WorkbookSheets or in a sheet's
// table of columns (workbooksheets.cpp). Nothing of the file's format here.

struct SheetCell {
    enum class Kind {
        Blank,
        Text,    // a name as the history holds it, never read as a number, a date or a formula
        Count,   // a number
        Moment,  // a date and time, "yyyy-mm-dd hh:mm:ss"
    };
    Kind kind = Kind::Blank;
    std::string_view text;  // Text and Moment, UTF-8, valid while the row is taken
    long long count = 0;
};

struct SheetColumn {
    std::string_view heading;
    double width;  // in the spreadsheet's units, about one digit each
};

struct Sheet {
    std::string_view name;
    // The columns for these figures: the history of each row only where there are several.
    std::function<std::vector<SheetColumn>(const HistoryFigures& figures)> columns;
    // Hands each row's cells, one per column, to take, in the order of the rows.
    std::function<void(const HistoryFigures& figures,
                       const std::function<void(std::span<const SheetCell> row)>& take)>
        rows;
};

const std::vector<Sheet>& WorkbookSheets();
