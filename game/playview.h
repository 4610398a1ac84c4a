#pragma once

#include <QString>

#include "game/verdicts.h"

// What the play cycle asks of the game window: the name prompt, the pictures on the grid, the two
// status labels and the answer panel.
class PlayView {
public:
    virtual ~PlayView() = default;

    // The name prompt; the play timer stands still while it is up. "" when cancelled.
    virtual QString AskName() = 0;

    virtual void RepaintGrid() = 0;
    virtual void DrawWelcome() = 0;
    virtual void DrawCube(int column, int row, const QString& text) = 0;
    virtual void DrawVerdict(const Verdict& verdict, const Outcome& outcome) = 0;

    // Texts break lines with a lone CR.
    virtual void SetStatus(const QString& text) = 0;
    // The status during the countdown, written again with the seconds left at every tick.
    virtual void SetCountdownStatus(const QString& text) = 0;
    virtual void SetHints(const QString& text) = 0;

    // Showing the panel empties the answer box and gives it the focus.
    virtual void ShowAnswerPanel() = 0;
    virtual void HideAnswerPanel() = 0;
    virtual QString AnswerText() const = 0;
};
