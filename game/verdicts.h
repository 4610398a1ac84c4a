#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <array>
#include <span>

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

// Everything that tells one verdict from another. Texts name the outcome's parts as {name},
// {count} and {answer}, and the status line breaks at {break}.
struct Verdict {
    const char16_t* stateWord;  // the state's own word, as the game has always named it
    bool (*applies)(const Outcome& outcome);
    const char16_t* status;
    std::array<VerdictLine, 2> picture;
    int pointSize;
    QRgb colour;
    QRgb background;
    const char16_t* history;
};

// Every verdict, one row each; a new verdict is a new row of the table.
std::span<const Verdict> Verdicts();

// The first verdict, in the order of the table, that applies; the last one applies to every
// outcome.
const Verdict& VerdictOn(const Outcome& outcome);

// A verdict's text with the outcome's parts in place.
QString FillVerdictText(const char16_t* text, const Outcome& outcome, const QString& lineBreak);
