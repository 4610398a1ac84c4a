#include "app/progressstart.h"

#include <QApplication>
#include <QGuiApplication>
#include <sstream>
#include <vector>

#include "app/filesfolder.h"
#include "app/printout.h"
#include "app/startup.h"
#include "app/windowicon.h"
#include "progress/progresscsv.h"
#include "progress/progressreport.h"
#include "progress/progresswindow.h"
#include "progress/progressworkbook.h"
#include "textfiles/paths.h"
#include "windows/windowsystem.h"

namespace {

std::optional<HistoryFigures> ReadPlayersHistory() {
    return ReadHistoryFigures(FindHistoryFile(ExeFolder(), PlayerDataHome(), SOCH_APP_ID));
}

std::optional<HistoryFigures> ReadOrSay() {
    std::optional<HistoryFigures> figures = ReadPlayersHistory();
    if (!figures) {
        PrintOut("sochtilka: the history could not be read\n", stderr);
    }
    return figures;
}

// The player of that name as the history holds it, or else the one whose name it is but for
// letter case and the spaces around it, if there is only one such.
std::optional<std::size_t> PlayerNamed(const HistoryFigures& figures, const std::string& name) {
    std::optional<std::size_t> alike;
    int alikes = 0;
    const QString wanted = QString::fromStdString(name).trimmed();
    for (std::size_t i = 0; i < figures.players.size(); ++i) {
        if (figures.players[i].name == name) {
            return i;
        }
        if (QString::fromStdString(figures.players[i].name)
                .trimmed()
                .compare(wanted, Qt::CaseInsensitive) == 0) {
            alike = i;
            ++alikes;
        }
    }
    return alikes == 1 ? alike : std::nullopt;
}

}  // namespace

int RunProgressWindow(int argc, char** argv) {
    ChooseWindowSystem(QStringLiteral(SOCH_APP_ID));
    QApplication application(argc, argv);
    DressApplication();
    SetApplicationIcon();
    const std::optional<HistoryFigures> figures = ReadPlayersHistory();
    ProgressWindow window(figures.value_or(HistoryFigures{}), !figures.has_value());
    window.show();
    return QApplication::exec();
}

int WriteProgressCsv(bool runs) {
    const std::optional<HistoryFigures> figures = ReadOrSay();
    if (!figures) {
        return 1;
    }
    std::ostringstream csv;
    if (runs) {
        WriteRunsCsv(*figures, csv);
    } else {
        WriteCountsCsv(*figures, csv);
    }
    if (!PrintOut(csv.view(), stdout)) {
        PrintOut("sochtilka: the figures could not be written\n", stderr);
        return 1;
    }
    return 0;
}

int SaveProgressWorkbook(const std::string& file) {
    const std::optional<HistoryFigures> figures = ReadOrSay();
    if (!figures) {
        return 1;
    }
    if (!SaveWorkbook(*figures, QString::fromStdString(file))) {
        PrintOut("sochtilka: the workbook could not be written to '" + file + "'\n", stderr);
        return 1;
    }
    return 0;
}

int SaveProgressReport(const std::string& file, const std::optional<std::string>& player) {
    const std::optional<HistoryFigures> figures = ReadOrSay();
    if (!figures) {
        return 1;
    }
    std::vector<std::size_t> players;
    if (player) {
        const std::optional<std::size_t> named = PlayerNamed(*figures, *player);
        if (!named) {
            PrintOut("sochtilka: no player '" + *player + "' in the history\n", stderr);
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
    if (!SaveReport(*figures, players, QString::fromStdString(file))) {
        PrintOut("sochtilka: the report could not be written to '" + file + "'\n", stderr);
        return 1;
    }
    return 0;
}
