#pragma once

#include <string>

#include "game/game.h"
#include "platform/platformfiles.h"

// Where the game keeps its settings and its history in a folder: the one place that names them.
// No folder names no files, which every file routine refuses at once.
GameFiles GameFilesIn(const std::string& folder);

// The file beside the program of an install for all users: its one line names the folder of the
// administrator's defaults (/etc/<application ID> for the Debian package).
extern const char* const kSystemInstallMark;

// The folder that holds the settings and the history. Beside the program when this process may
// make and replace files there, the folder is the player's own, written by no other account, and
// not an install for all users (so a per-user install, a copy in a folder of one's own, a build
// folder). Otherwise the player's own data folder, <data home>/<application ID>, made for the
// player alone when missing; a file it lacks starts as a copy of the administrator's default in an
// install for all users, or else of the one beside the program, if there is one. Nothing is ever
// written beside the program in that case. A data folder that belongs to another account, or that
// others may write, is not used. When no data folder can be had, the game plays and saves nothing:
// the program folder is given back when the player cannot write it and it is no install for all
// users, no folder at all otherwise.
std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId);

// The history the game in the same place would read, found as ChooseFilesFolder finds it but
// without making or copying anything: before the player's first game has made the data folder's
// own history, the one it would start as a copy of.
std::string FindHistoryFile(const std::string& programFolder, const std::string& dataHome,
                            const std::string& applicationId);

// The player's data home, the same call on every system.
using platform::PlayerDataHome;
