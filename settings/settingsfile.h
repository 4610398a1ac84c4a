#pragma once

#include <string>

#include "gamesettings.h"
#include "linelist.h"

// "Программа.ini" beside the program: read once and rewritten in its seven-line form when the game
// window is made, then kept in memory and saved whenever settings are applied.
class SettingsFile {
public:
    explicit SettingsFile(std::string path);

    // Loads, normalises and saves the file, then reads the four values. A value too long to convert
    // is reported in the error box and that setting keeps its default.
    GameSettings LoadAndNormalise();

    // Puts the four values into the lines and saves them; a failed save is silent.
    void Store(const GameSettings& settings);

    const LineList& lines() const { return lines_; }

private:
    std::string path_;
    LineList lines_;
};
