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
    // Whether the display time is one the history tells: the last game's, or one the player has
    // played at. Where it is not, the history does not say what the time now is, and the advice
    // is to change it by timeChange milliseconds (settings.tim is then the game's default so
    // changed, which only a settings file never changed would hold).
    bool timeKnown = true;
    int timeChange = 0;
};

// Too few games tell nothing yet.
inline constexpr int kGamesForAdvice = 8;

// Nothing before kGamesForAdvice games. Judged from the games at the last game's display time when
// there are enough of them, otherwise from every game: among settings the dialog allows, those
// whose expected share of wins is nearest 3/4; of near equals, those that change least of the
// player's last ones. Where none comes near, another display time at which the player's own games
// promise it, the nearest; failing that, a second more or less.
std::optional<SettingsAdvice> AdviseSettings(const PlayerFigures& player);
