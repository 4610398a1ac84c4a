#pragma once

#include <string>
#include <vector>

#include "history/historyfigures.h"

// Where the histories are that a teacher points at: files, or folders that hold one history per
// computer or account, such as a USB stick with a folder for each. Nothing is made, written or
// locked.

struct SearchProblem {
    std::string path;
    enum class Kind {
        Missing,      // no such file or folder
        NoHistory,    // a folder, searched whole, without any history
        NotSearched,  // a folder that could not be listed, or a link that may not be followed
        NotAHistory,  // neither a file nor a folder that can be searched (a FIFO, a device)
    } kind;
};

struct HistorySearch {
    // Absolute paths, each once, in the order of the paths given; a folder's own history before
    // its subfolders', which go in the order of their names.
    std::vector<std::string> files;
    std::vector<SearchProblem> problems;
};

// A path given as a file is a history whatever its name. A folder is searched, its subfolders
// too, for the file the game would take as its history there (history/historyfile.h, in any
// letter case, as the game finds it); hidden folders (a trash can among them) are left out, and
// a folder reached again through a link is not searched twice, so a loop of links ends. Relative
// paths are taken from the current folder, which this leaves at some folder it searched.
HistorySearch FindHistories(const std::vector<std::string>& paths);

// The histories at the paths, found and read: what FindHistories finds, read by ReadHistories.
// The current folder is the same after as before.
struct HistoriesRead {
    HistoryFigures figures;
    std::vector<SearchProblem> problems;  // of the search; a history that could not be read is
                                          // among figures.sources
};
HistoriesRead ReadHistoriesAt(const std::vector<std::string>& paths);
