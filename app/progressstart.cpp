#include "app/progressstart.h"

#include <QApplication>
#include <sstream>

#include "app/filesfolder.h"
#include "app/printout.h"
#include "app/startup.h"
#include "app/windowicon.h"
#include "progress/progresscsv.h"
#include "progress/progresswindow.h"
#include "textfiles/paths.h"
#include "windows/windowsystem.h"

namespace {

std::optional<HistoryFigures> ReadPlayersHistory() {
    return ReadHistoryFigures(FindHistoryFile(ExeFolder(), PlayerDataHome(), SOCH_APP_ID));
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
    const std::optional<HistoryFigures> figures = ReadPlayersHistory();
    if (!figures) {
        PrintOut("sochtilka: не удалось прочитать историю\n", stderr);
        return 1;
    }
    std::ostringstream csv;
    if (runs) {
        WriteRunsCsv(*figures, csv);
    } else {
        WriteCountsCsv(*figures, csv);
    }
    if (!PrintOut(csv.view(), stdout)) {
        PrintOut("sochtilka: не удалось вывести итоги\n", stderr);
        return 1;
    }
    return 0;
}
