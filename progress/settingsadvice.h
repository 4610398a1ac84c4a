#pragma once

#include <optional>

#include "history/historyfigures.h"
#include "settings/gamesettings.h"

// Settings under which the player would win about three games in four, judged from the player's
// wins at each cube count. Advice only: the player applies it in the settings dialog.
struct SettingsAdvice {
    GameSettings settings;
    double cubes = 0;     // the count those settings give on average
    double winShare = 0;  // the share of wins the player's figures let expect there
};

// Too few games tell nothing yet.
inline constexpr int kGamesForAdvice = 8;

// Nothing before kGamesForAdvice games. Among settings the dialog allows, those whose expected
// share of wins is nearest 3/4; of near equals, those that change least of the player's last ones.
std::optional<SettingsAdvice> AdviseSettings(const PlayerFigures& player);
