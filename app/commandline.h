#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program was asked to do. Decided before any window system is reached, so that the
// answers that need none (the help, the version, the figures as CSV, a workbook, a report) work
// without a display.
enum class Task {
    Play,
    Help,
    Version,
    ProgressWindow,
    ProgressCsv,       // per player and cube count
    ProgressRunsCsv,   // per run
    ProgressTimesCsv,  // per player, display time and cube count
    ProgressWorkbook,  // the figures as an .xlsx workbook
    ProgressReport,    // a page per player as a PDF
    Refused,           // an option nobody takes; the problem is told on stderr
};

struct Command {
    Task task = Task::Play;
    std::string problem;  // for Refused: what was wrong, in one line
    // For the progress tasks: the histories to read instead of the game's own, as given.
    std::vector<std::string> paths;
    std::string file;                   // for ProgressWorkbook and ProgressReport: where to write
    std::optional<std::string> player;  // for ProgressReport: the one player, if any
};

// The arguments are UTF-8. The window system's own options (-platform, -style, -display...) are
// left to it and go with the tasks that open a window. Other arguments are the paths of histories
// where --progress is given (after "--", whatever they look like); anything else is refused.
Command ReadCommandLine(const std::vector<std::string>& arguments);

// The text of --help and of --version, each ending with a line break.
std::string HelpText();
std::string VersionText();
