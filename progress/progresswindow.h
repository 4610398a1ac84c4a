#pragma once

#include <QWidget>

#include "history/historyfigures.h"

class QLabel;
class QListWidget;
class QScrollArea;
class ProgressChart;

// «Успехи»: a player's figures read from the history, in a window of its own, which a task bar
// shows beside the game's. The list of players takes the focus and shows the last player at first;
// Escape, Ctrl+W and Ctrl+Q close the window.
class ProgressWindow : public QWidget {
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
