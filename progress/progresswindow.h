#pragma once

#include <QDialog>

#include "history/historyfigures.h"

class QLabel;
class QListWidget;
class QScrollArea;
class ProgressChart;

// «Успехи»: a player's figures read from the history. The list of players takes the focus and
// shows the last player at first; Escape closes the window.
class ProgressWindow : public QDialog {
    Q_OBJECT

public:
    // unread: the history could not be read, which the window says instead of figures.
    ProgressWindow(HistoryFigures figures, bool unread, QWidget* parent = nullptr);

    QListWidget* players;
    ProgressChart* chart;
    QLabel* advice;

private:
    void ShowPlayer(int index);
    void FitChart();

    HistoryFigures figures_;
    QScrollArea* scroll_;
};
