#pragma once

#include <string>

#include "settings/gamesettings.h"
#include "textfiles/linelist.h"

inline constexpr char kSettingsFileName[] = "Программа.ini";

// The settings file: read once and, unless it already holds it byte for byte, rewritten in its
// normal form when the game is made (two heading lines around an empty one, then a line per row
// of the setting table), then kept in memory and saved whenever settings are applied.
class SettingsFile {
public:
    explicit SettingsFile(std::string path);

    // Loads and normalises the file, saving it unless it already held the normal form, then reads
    // the table's values, unchecked. A file that is there but cannot be read is left alone and the
    // defaults are used, so the player's settings survive. A value too long to convert keeps its
    // default; the error box reports it, once for the whole file.
    GameSettings LoadAndNormalise();

    // Puts the table's values into the lines and saves them; a failed save is silent.
    void Store(const GameSettings& settings);

    const LineList& lines() const { return lines_; }

private:
    std::string path_;
    LineList lines_;
};
