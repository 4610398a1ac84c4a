#pragma once

#include <iosfwd>

#include "history/historyfigures.h"

// The figures as CSV for programs (RFC 4180: UTF-8, comma, a header row, CR LF line ends, a field
// in double quotes where it holds a comma, a quote or a line break). Where more than one history
// is counted, each row comes from one of them, named in a last column, source (its path); with one
// history there is no such column.

// player,cubes,games,wins,too_few,too_many: one row per player and count with a game, players in
// the order in which they first appear, counts ascending.
void WriteCountsCsv(const HistoryFigures& figures, std::ostream& out);

// player,started,games,wins: one row per run, in the order of the histories.
void WriteRunsCsv(const HistoryFigures& figures, std::ostream& out);

// player,tim,cubes,games,wins,too_few,too_many: one row per player, display time and count with a
// game, the unknown time (tim empty) first, then times and counts ascending.
void WriteTimesCsv(const HistoryFigures& figures, std::ostream& out);
