#include "app/progressstart.h"

#include <QApplication>
#include <sstream>

#include "app/filesfolder.h"
#include "app/printout.h"
#include "app/startup.h"
#include "app/windowicon.h"
#include "history/historysearch.h"
#include "progress/progresscsv.h"
#include "progress/progresstexts.h"
#include "progress/progresswindow.h"
#include "textfiles/paths.h"
#include "windows/windowsystem.h"

namespace {

std::optional<HistoryFigures> ReadPlayersHistory() {
    return ReadHistoryFigures(FindHistoryFile(ExeFolder(), PlayerDataHome(), SOCH_APP_ID));
}

// What could not be read, a line each; true when there was nothing to tell.
bool TellProblems(const HistoriesRead& read) {
    std::string told;
    for (const SearchProblem& problem : read.problems) {
        told += "sochtilka: " + problem.path + ": " +
                SearchProblemText(problem.kind).toStdString() + "\n";
    }
    for (const HistorySource& source : read.figures.sources) {
        if (source.outcome == HistorySource::Outcome::Unread) {
            told += "sochtilka: " + source.path + ": не удалось прочитать историю\n";
        }
    }
    PrintOut(told, stderr);
    return told.empty();
}

}  // namespace

int RunProgressWindow(int argc, char** argv, const std::vector<std::string>& paths) {
    ChooseWindowSystem(QStringLiteral(SOCH_APP_ID));
    QApplication application(argc, argv);
    DressApplication();
    SetApplicationIcon();
    std::unique_ptr<ProgressWindow> window;
    if (paths.empty()) {
        const std::optional<HistoryFigures> figures = ReadPlayersHistory();
        window = std::make_unique<ProgressWindow>(figures.value_or(HistoryFigures{}),
                                                  !figures.has_value());
    } else {
        window = std::make_unique<ProgressWindow>(ReadHistoriesAt(paths));
    }
    window->show();
    return QApplication::exec();
}

int WriteProgressCsv(Task table, const std::vector<std::string>& paths) {
    bool whole = true;
    std::optional<HistoryFigures> figures;
    if (paths.empty()) {
        figures = ReadPlayersHistory();
        if (!figures) {
            PrintOut("sochtilka: не удалось прочитать историю\n", stderr);
            return 1;
        }
    } else {
        HistoriesRead read = ReadHistoriesAt(paths);
        whole = TellProblems(read);
        figures = std::move(read.figures);
    }
    std::ostringstream csv;
    if (table == Task::ProgressRunsCsv) {
        WriteRunsCsv(*figures, csv);
    } else if (table == Task::ProgressTimesCsv) {
        WriteTimesCsv(*figures, csv);
    } else {
        WriteCountsCsv(*figures, csv);
    }
    if (!PrintOut(csv.view(), stdout)) {
        PrintOut("sochtilka: не удалось вывести итоги\n", stderr);
        return 1;
    }
    return whole ? 0 : 1;
}
