#pragma once

#include <QDialog>

#include "history/historyfigures.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class ProgressChart;

// «Успехи»: a player's figures read from the history. The list of players takes the focus and
// shows the last player at first; Escape closes the window. The figures of every player go to a
// workbook, the chosen player's to a one-page report, each where the player picks.
class ProgressWindow : public QDialog {
    Q_OBJECT

public:
    // unread: the history could not be read, which the window says instead of figures.
    ProgressWindow(HistoryFigures figures, bool unread, QWidget* parent = nullptr);

    QListWidget* players;
    ProgressChart* chart;
    QLabel* advice;
    QPushButton* saveTable;
    QPushButton* saveReport;

private:
    void ShowPlayer(int index);
    void FitChart();
    void SaveTable();
    void SaveReport();
    // The file the player picks, or nothing.
    QString AskForFile(const QString& caption, const QString& name, const QString& filter,
                       const QString& suffix);
    void SayNotSaved(const QString& what, const QString& path);

    HistoryFigures figures_;
    QScrollArea* scroll_;
    QString folder_;  // where the last file was saved
};
