/*
 * Builds game settings from the dialog's texts, moving each number outside its range to the
 * nearest limit: a width of 3 becomes 5, a time of 12000 becomes 10000; legko passes through
 * unchanged.
 */
#include "settings/applysettings.h"

#include <algorithm>

#include "textfiles/strtointloose.h"

GameSettings SettingsFromBoxes(std::string_view widthText, std::string_view heightText,
                               std::string_view timeText, int legko) {
    const std::int32_t width = StrToInt32Loose(widthText);
    const std::int32_t height = StrToInt32Loose(heightText);
    const std::int32_t time = StrToInt32Loose(timeText);
    GameSettings settings;
    settings.dlinax = std::clamp(width, kMinCells, kMaxCells);
    settings.dlinay = std::clamp(height, kMinCells, kMaxCells);
    settings.tim = std::clamp(time, kMinDisplayTime, kMaxDisplayTime);
    settings.legko = legko;
    return settings;
}
