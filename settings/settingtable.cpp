#include "settings/settingtable.h"

#include <algorithm>

GameSettings ClampedSettings(const GameSettings& chosen) {
    GameSettings clamped = chosen;
    for (const SettingRow& row : kSettingTable) {
        clamped.*row.field = std::clamp(chosen.*row.field, row.lowest, row.highest);
    }
    return clamped;
}
