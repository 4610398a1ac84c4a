#include "app/progressstart.h"

#include <QApplication>
#include <QGuiApplication>
#include <sstream>

#include "app/filesfolder.h"
#include "app/printout.h"
#include "app/startup.h"
#include "app/windowicon.h"
#include "history/historysearch.h"
#include "history/playername.h"
#include "progress/progresscsv.h"
#include "progress/progressreport.h"
#include "progress/progresstexts.h"
#include "progress/progresswindow.h"
#include "progress/progressworkbook.h"
#include "textfiles/cp1251.h"
#include "textfiles/paths.h"
#include "windows/windowfont.h"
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

// The figures of the game's own history, or of the histories at the paths; whole is false when
// something could not be read, which was told. Nothing when the game's own history cannot be read.
std::optional<HistoryFigures> ReadFigures(const std::vector<std::string>& paths, bool& whole) {
    if (paths.empty()) {
        std::optional<HistoryFigures> figures = ReadPlayersHistory();
        if (!figures) {
            PrintOut("sochtilka: не удалось прочитать историю\n", stderr);
        }
        whole = figures.has_value();
        return figures;
    }
    HistoriesRead read = ReadHistoriesAt(paths);
    whole = TellProblems(read);
    return std::move(read.figures);
}

// The player a name given on the command line names: any of the player's spellings, as the
// figures join them (PlayerKey), with or without the spaces and capitals of the history's.
std::optional<std::size_t> PlayerNamed(const HistoryFigures& figures, const std::string& name) {
    std::string bytes;
    // A history holds Windows-1251 alone: a name the code page cannot spell is nobody's.
    if (!Utf8ToCp1251(name, bytes)) {
        return std::nullopt;
    }
    const std::string wanted = PlayerKey(bytes);
    for (std::size_t i = 0; i < figures.players.size(); ++i) {
        std::string spelling;
        if (Utf8ToCp1251(figures.players[i].name, spelling) && PlayerKey(spelling) == wanted) {
            return i;
        }
    }
    return std::nullopt;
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
    const std::optional<HistoryFigures> figures = ReadFigures(paths, whole);
    if (!figures) {
        return 1;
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

int SaveProgressWorkbook(const std::string& file, const std::vector<std::string>& paths) {
    bool whole = true;
    const std::optional<HistoryFigures> figures = ReadFigures(paths, whole);
    if (!figures) {
        return 1;
    }
    if (!SaveWorkbook(*figures, QString::fromStdString(file))) {
        PrintOut("sochtilka: не удалось записать таблицу в «" + file + "»\n", stderr);
        return 1;
    }
    return whole ? 0 : 1;
}

int SaveProgressReport(const std::string& file, const std::optional<std::string>& player,
                       const std::vector<std::string>& paths) {
    bool whole = true;
    const std::optional<HistoryFigures> figures = ReadFigures(paths, whole);
    if (!figures) {
        return 1;
    }
    std::vector<std::size_t> players;
    if (player) {
        const std::optional<std::size_t> named = PlayerNamed(*figures, *player);
        if (!named) {
            PrintOut("sochtilka: в истории нет игрока «" + *player + "»\n", stderr);
            return 1;
        }
        players.push_back(*named);
    } else {
        for (std::size_t i = 0; i < figures->players.size(); ++i) {
            if (!figures->players[i].byCount.empty()) {
                players.push_back(i);
            }
        }
    }
    // Qt's fonts need an application of the window system's layer, which shows nothing here.
    ChooseNoWindowSystem();
    char name[] = "sochtilka";
    int argc = 1;
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    LoadWindowFaces();
    if (!SaveReport(*figures, players, QString::fromStdString(file))) {
        PrintOut("sochtilka: не удалось записать отчёт в «" + file + "»\n", stderr);
        return 1;
    }
    return whole ? 0 : 1;
}
