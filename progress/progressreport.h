#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "history/historyfigures.h"

// A report for a player's parents: one A4 page in Russian per player, fonts embedded, as a PDF.
// Its sections (progressreport.cpp, kSections) say who and when, how many games and wins, up to
// how many cubes the player counts surely, the figures per cube count and per run, and the
// advice. Whatever the history holds, a player's page is one page: long tables are summarised,
// never cut. Needs a QGuiApplication (the offscreen platform will do).

// The players' pages in the order given (indices into figures.players), or, for none, a page that
// says the history holds no game. The file at path is replaced only once the new one is written
// whole; false when it could not be written.
bool SaveReport(const HistoryFigures& figures, const std::vector<std::size_t>& players,
                const QString& path);
