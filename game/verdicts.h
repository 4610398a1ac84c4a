#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <array>
#include <span>

#include "history/historylines.h"

// What a finished game is judged on.
struct Outcome {
    QString playerName;
    int cubeCount = 0;
    int playerAnswer = 0;

    bool operator==(const Outcome&) const = default;
};

// One line of a verdict's picture on the grid, its top-left corner at topLeft.
struct VerdictLine {
    QPoint topLeft;
    const char16_t* text;
};

// A count and an answer that the verdict is given for.
struct ExampleOutcome {
    int cubeCount;
    int playerAnswer;
};

// Everything that tells one verdict from another. Texts name the outcome's parts as {name},
// {count} and {answer}, and the status line breaks at {break}.
struct Verdict {
    const char16_t* stateWord;  // the state's own word, as the game has always named it
    bool (*applies)(const Outcome& outcome);
    ExampleOutcome example;  // for tests, which take no verdict's rule for granted
    const char16_t* status;
    std::array<VerdictLine, 2> picture;
    int pointSize;
    QRgb colour;
    QRgb background;
    const VerdictShape* history;  // the game's line in the history
};

// Every verdict, one row each; a new verdict is a new row of the table, its history line one of
// the shapes the history's reader knows.
std::span<const Verdict> Verdicts();

// The first verdict, in the order of the table, that applies; the last one applies to every
// outcome.
const Verdict& VerdictOn(const Outcome& outcome);

// The verdict's example as an outcome of the player's.
Outcome ExampleOf(const Verdict& verdict, const QString& playerName);

// A verdict's text with the outcome's parts in place.
QString FillVerdictText(const char16_t* text, const Outcome& outcome, const QString& lineBreak);
