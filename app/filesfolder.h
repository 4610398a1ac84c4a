#pragma once

#include <string>

#include "game/game.h"
#include "platform/platformfiles.h"

// Where the game keeps its settings and its history in a folder: the one place that names them.
GameFiles GameFilesIn(const std::string& folder);

// The folder that holds the settings and the history. Beside the program when this process may
// make and replace files there (a per-user install, a copy in a folder of one's own, a build
// folder). Otherwise the player's own data folder, <data home>/<application ID>, made when missing;
// a file it lacks starts as a copy of the one beside the program, if there is one, so that an
// administrator can ship defaults. Nothing is ever written beside the program in that case. When
// the data folder cannot be had, the program folder is given back: the game plays and saves
// nothing.
std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId);

// The history the game in the same place would read, found as ChooseFilesFolder finds it but
// without making or copying anything: before the player's first game has made the data folder's
// own history, the one it would start as a copy of.
std::string FindHistoryFile(const std::string& programFolder, const std::string& dataHome,
                            const std::string& applicationId);

// The player's data home, the same call on every system.
using platform::PlayerDataHome;
