#pragma once

#include <iosfwd>

#include "history/historyfigures.h"

// The figures as CSV for a spreadsheet (RFC 4180: UTF-8, comma, a header row, CR LF line ends,
// a field in double quotes where it holds a comma, a quote or a line break).

// player,cubes,games,wins,too_few,too_many: one row per player and count with a game, players in
// the order in which they first appear, counts ascending.
void WriteCountsCsv(const HistoryFigures& figures, std::ostream& out);

// player,started,games,wins: one row per run, in the order of the history.
void WriteRunsCsv(const HistoryFigures& figures, std::ostream& out);
