#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/gamesettings.h"

// The ranges the settings dialog keeps the game within; a hand-edited settings file may hold
// others.
inline constexpr int kMinCells = 5;
inline constexpr int kMaxCells = 10;
inline constexpr int kMinDisplayTime = 1000;
inline constexpr int kMaxDisplayTime = 10000;
inline constexpr int kHardestLegko = 2;
inline constexpr int kEasiestLegko = 10;

// One setting as every place that keeps or shows it names it. The settings file, the history's
// settings line and the settings dialog walk the table below in its order, so a new setting is a
// field of GameSettings, a row here, its control in the dialog and its use.
struct SettingRow {
    const char* key;                    // its line in the settings file: the key, then the value
    std::int32_t GameSettings::*field;  // its value, which starts as the field's default
    const char* historyLabel;           // its name in the history's settings line
    const char* control;                // the object name of the dialog's box or bar that shows it
    int lowest;                         // the range the dialog keeps it within
    int highest;

    // What a settings file without the key gives: the value a game starts with.
    std::string Fallback() const { return std::to_string(GameSettings{}.*field); }
};

inline constexpr std::array<SettingRow, 4> kSettingTable = {{
    {"dlinax=", &GameSettings::dlinax, "dlinax", "Edit1", kMinCells, kMaxCells},
    {"dlinay=", &GameSettings::dlinay, "dlinay", "Edit2", kMinCells, kMaxCells},
    {"tim=", &GameSettings::tim, "tim", "Edit3", kMinDisplayTime, kMaxDisplayTime},
    {"legko=", &GameSettings::legko, "legko", "TrackBar1", kHardestLegko, kEasiestLegko},
}};

// The settings with each value kept within its row's range, as the dialog applies them.
GameSettings ClampedSettings(const GameSettings& chosen);
