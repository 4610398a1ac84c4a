#pragma once

#include <cstdint>
#include <string>

#include "game/playcycle.h"
#include "history/historylog.h"
#include "settings/gamesettings.h"
#include "settings/settingsfile.h"

// Where a run keeps its two files; start-up alone decides.
struct GameFiles {
    std::string settings;
    std::string history;
};

// One run of the game: its settings and the file they are kept in, the history log and the play
// cycle. The windows are handed what they need of it; settings change only through
// ApplySettings, so whatever reads them sees the change at its next reading.
class Game {
public:
    // Reads the settings file, rewriting it unless it is already in its normal form, and makes the
    // history file when there is none. The seed fixes the grids of the run.
    Game(const GameFiles& files, std::uint64_t seed);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const GameSettings& settings() const { return settings_; }

    // Takes the settings for the coming games, stores them and records them in the history.
    void ApplySettings(const GameSettings& settings);

    PlayCycle& cycle() { return cycle_; }
    const PlayCycle& cycle() const { return cycle_; }

private:
    SettingsFile settingsFile_;
    HistoryLog history_;
    GameSettings settings_;
    PlayCycle cycle_;
};
