#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commandline.h"

// The tasks of sochtilka --progress: on the history the game in the same place would use, or on
// the histories at the paths given.

// The window «Успехи»; the window system's own options are taken from the arguments.
int RunProgressWindow(int argc, char** argv, const std::vector<std::string>& paths);

// The figures on standard output as CSV, per player and cube count, per run or per player and
// display time; no window system is needed. 0, or 1 with a word on standard error when a history
// cannot be read (the figures of those that could are written) or the output cannot be written.
int WriteProgressCsv(Task table, const std::vector<std::string>& paths);

// The figures as an .xlsx workbook in file (UTF-8); no window system is needed. 0, or 1 with a
// word on standard error when a history cannot be read (the figures of those that could are
// written) or the file cannot be written.
int SaveProgressWorkbook(const std::string& file, const std::vector<std::string>& paths);

// A report page for the player named, or for every player with a game, as a PDF in file
// (UTF-8), drawn on Qt's offscreen platform: no display is needed. 0, or 1 with a word on
// standard error when a history cannot be read, no player has that name or the file cannot be
// written.
int SaveProgressReport(const std::string& file, const std::optional<std::string>& player,
                       const std::vector<std::string>& paths);
