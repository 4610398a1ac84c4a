#include "app/progressstart.h"

#include <QApplication>
#include <iostream>

#include "app/filesfolder.h"
#include "app/progresscsv.h"
#include "app/progresswindow.h"
#include "app/startup.h"
#include "app/windowsystem.h"
#include "textfiles/paths.h"

namespace {

std::optional<HistoryFigures> ReadPlayersHistory() {
    return ReadHistoryFigures(FindHistoryFile(ExeFolder(), PlayerDataHome(), SOCH_APP_ID));
}

}  // namespace

int RunProgressWindow(int argc, char** argv) {
    ChooseWindowSystem();
    QApplication application(argc, argv);
    DressApplication();
    const std::optional<HistoryFigures> figures = ReadPlayersHistory();
    ProgressWindow window(figures.value_or(HistoryFigures{}), !figures.has_value());
    window.show();
    return QApplication::exec();
}

int WriteProgressCsv(bool runs) {
    const std::optional<HistoryFigures> figures = ReadPlayersHistory();
    if (!figures) {
        std::cerr << "sochtilka: the history could not be read\n";
        return 1;
    }
    if (runs) {
        WriteRunsCsv(*figures, std::cout);
    } else {
        WriteCountsCsv(*figures, std::cout);
    }
    if (!std::cout.flush()) {
        std::cerr << "sochtilka: the figures could not be written\n";
        return 1;
    }
    return 0;
}
