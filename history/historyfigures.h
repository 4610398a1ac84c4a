#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "settings/gamesettings.h"

// A player's figures, read back from the history that the game appends to. No Qt here, so that a
// long history reads fast and the figures can be written without a window system.

struct CountFigures {
    int games = 0;
    int wins = 0;
    int tooFew = 0;   // lost with an answer below the count
    int tooMany = 0;  // lost with an answer above it
};

struct PlayerFigures {
    std::string name;                     // UTF-8, as the history holds it
    std::map<int, CountFigures> byCount;  // only counts with a game
    GameSettings settings;                // those of the player's last game
};

struct RunFigures {
    std::size_t player;   // index into HistoryFigures::players
    std::string started;  // "yyyy-mm-dd hh:mm:ss"; empty for verdicts before any name line
    int games = 0;
    int wins = 0;
};

struct HistoryFigures {
    std::vector<PlayerFigures> players;  // in the order in which they first appear
    std::vector<RunFigures> runs;        // in the order of the history
};

// Takes the history's lines (Windows-1251, without their breaks) one after the other. A verdict
// belongs to the nearest name line above it; lines of any other shape are skipped.
class HistoryReader {
public:
    HistoryReader() = default;
    // It points into its own figures.
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    void Take(std::string_view line);
    const HistoryFigures& figures() const& { return figures_; }
    HistoryFigures figures() && { return std::move(figures_); }

private:
    std::size_t PlayerNamed(const std::string& name);
    RunFigures& CurrentRun();
    void Count(int cubes, int answer, bool won);

    HistoryFigures figures_;
    std::unordered_map<std::string, std::size_t> playerNamed_;
    GameSettings settings_;  // the last ones applied, or the game's defaults
    // Per player, where the figures of the counts a grid can hold are, so that a long history
    // does not look each verdict up in the map.
    std::vector<std::vector<CountFigures*>> countsAt_;
};

// The figures of a history file, read without changing, making or locking anything; an absent file
// has none. Nothing when the file cannot be read.
std::optional<HistoryFigures> ReadHistoryFigures(const std::string& path);
