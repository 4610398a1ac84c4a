#pragma once

#include <string_view>

#include "settings/gamesettings.h"

// The ranges the settings dialog keeps the game within; a hand-edited settings file may hold
// others.
inline constexpr int kMinCells = 5;
inline constexpr int kMaxCells = 10;
inline constexpr int kMinDisplayTime = 1000;
inline constexpr int kMaxDisplayTime = 10000;
inline constexpr int kHardestLegko = 2;
inline constexpr int kEasiestLegko = 10;

// The settings the dialog's boxes ask for, read loosely and clamped. All three boxes are converted
// before any value is taken, so a box too long to convert throws ConversionError and leaves the
// caller's settings whole. legko comes from the track bar, which already keeps it in range.
GameSettings SettingsFromBoxes(std::string_view widthText, std::string_view heightText,
                               std::string_view timeText, int legko);
