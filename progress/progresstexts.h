#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "history/historyfigures.h"
#include "history/historysearch.h"

// What the window «Успехи» shows of one player, as rows of figures and as the texts that say them;
// the chart draws the rows and a screen reader reads the texts.

struct ProgressRow {
    QString label;  // "5 кубиков", "5000 мс", or a run's date and time (and history)
    int games = 0;
    int wins = 0;
    int tooFew = 0;
    int tooMany = 0;
    QString figures;  // the row's figures in words
};

struct PlayerProgress {
    QString heading;                  // the player and the totals
    QStringList notes;                // the player's other spellings; the histories, where several
    std::vector<ProgressRow> counts;  // per cube count, ascending, from every history
    std::vector<ProgressRow> times;  // per display time, the unknown time first, from every history
    std::vector<ProgressRow> runs;   // per run with a game, in the order of the histories
    QString advice;                  // one line
};

PlayerProgress ProgressOf(const HistoryFigures& figures, std::size_t player);

// How the window names each history: its path from the folder that all counted ones share, the
// whole path where it lies outside it.
std::vector<QString> SourceLabels(const HistoryFigures& figures);

// The whole of it as plain text, a line per row.
QString ProgressText(const PlayerProgress& progress);

// A run's start, "yyyy-mm-dd hh:mm:ss", as a player reads it: "dd.mm.yyyy hh:mm"; "без даты" for
// none.
QString RunLabel(const std::string& started);

// A part of a whole in whole percent; 0 of none.
int Percent(int part, int whole);

// The word for a number of things: one, few (2-4) or many, as Russian wants it.
QString CountedWord(int number, const char16_t* one, const char16_t* few, const char16_t* many);

// Why a path given for the histories gave none, in words.
QString SearchProblemText(SearchProblem::Kind kind);
