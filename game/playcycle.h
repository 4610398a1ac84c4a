#pragma once

#include <QString>
#include <cstdint>

#include "game/cubefield.h"
#include "game/gamestate.h"
#include "game/playview.h"
#include "settings/gamesettings.h"
#include "settings/historylog.h"
#include "windows/clock.h"

// The counting game without its window: the play state, the player's name, the current grid and
// the deadline. A 100 ms tick and two commands move it on; the view draws and shows.
class PlayCycle {
public:
    PlayCycle(const GameSettings& settings, HistoryLog& history, PlayView& view);

    // One timer tick while the window is visible. The states are tested one after the other, so a
    // state entered early in the tick is handled by the later tests of the same tick.
    void Tick();

    // "Новая игра": allowed in every state.
    void NewGame();

    // "Проверить ответ": only while the answer is awaited. An answer too long to convert throws
    // ConversionError after the cubes are numbered, leaving the panel up and the state as it was.
    void CheckAnswer();

    // The settings dialog or the help window takes over: back to the welcome screen.
    void Abandon();

    const GameState& state() const { return state_; }
    const QString& playerName() const { return playerName_; }
    const CubeField& field() const { return field_; }

private:
    void TickWelcome();
    void TickCounting();
    void TickDeciding();
    QString Status(const QString& format) const;

    const GameSettings& settings_;
    HistoryLog& history_;
    PlayView& view_;

    GameState state_ = game_state::kWelcome;
    QString playerName_;
    CubeField field_;
    std::int32_t cubeCount_ = 0;
    std::int32_t playerAnswer_ = 0;
    DateTime deadline_ = 0;
};
