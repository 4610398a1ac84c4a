#pragma once

#include <QString>
#include <cstdint>
#include <random>

#include "game/cubefield.h"
#include "game/gamestate.h"
#include "game/playview.h"
#include "game/verdicts.h"
#include "history/historylog.h"
#include "settings/gamesettings.h"
#include "windows/clock.h"

// The counting game without its window: the play state, the player's name, the current grid and
// the deadline. A 100 ms tick and two commands move it on; the view they are given draws and shows.
class PlayCycle {
public:
    // The seed fixes the grids of the run.
    PlayCycle(const GameSettings& settings, HistoryLog& history, std::uint64_t seed);

    // One timer tick while the window is visible.
    void Tick(PlayView& view);

    // "Новая игра": allowed in every state.
    void NewGame(PlayView& view);

    // "Проверить ответ": only while the answer is awaited. An answer too long to convert throws
    // ConversionError after the cubes are numbered, leaving the panel up and the state as it was.
    void CheckAnswer(PlayView& view);

    // The settings dialog or the help window takes over: back to the welcome screen.
    void Abandon();

    // The state's own word: "0", "игра", "ответ", "решение", or the verdict's.
    QString stateWord() const;
    const QString& playerName() const { return outcome_.playerName; }
    const CubeField& field() const { return field_; }

private:
    void TickWelcome(PlayView& view);
    void TickCounting(PlayView& view);
    void TickDeciding(PlayView& view);
    void TickJudged(PlayView& view);
    // A status text with the player's name, the line break and, in the countdown, its seconds.
    QString Status(QStringView text, const QString& seconds = QString()) const;

    const GameSettings& settings_;
    HistoryLog& history_;
    std::mt19937_64 random_;

    GameState state_ = GameState::Welcome;
    const Verdict* verdict_ = nullptr;
    Outcome outcome_;
    CubeField field_;
    DateTime deadline_ = 0;
};
