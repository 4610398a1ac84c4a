#pragma once

#include <QStringList>
#include <QWidget>

#include "history/historyfigures.h"
#include "history/historysearch.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class ProgressChart;

// «Успехи»: a player's figures read from the history, or from histories the user opens, in a
// window of its own, which a task bar shows beside the game's. The list of players takes the focus
// and shows the last player at first; Escape, Ctrl+W and Ctrl+Q close the window. The figures of
// every player go to a workbook, the chosen player's to a one-page report, each where the user
// picks.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    // The game's own history; unread: it could not be read, which the window says instead of
    // figures.
    ProgressWindow(HistoryFigures figures, bool unread, QWidget* parent = nullptr);
    // Histories opened by the user: each history's figures, and what could not be read.
    explicit ProgressWindow(HistoriesRead histories, QWidget* parent = nullptr);

    // Reads the histories at the paths (files, or folders to search) in place of those shown.
    void OpenHistories(const QStringList& paths);

    QListWidget* players;
    ProgressChart* chart;
    QLabel* advice;
    QPushButton* open;  // «Открыть истории…»: files or a folder
    QLabel* sources;    // which histories were read, where more than the game's own
    QPushButton* saveTable;
    QPushButton* saveReport;

private:
    void Build();
    // problems: those of histories the user opened; none for the game's own.
    void Show(HistoryFigures figures, const std::vector<SearchProblem>* problems,
              const QString& nothingText);
    void ShowHistories(HistoriesRead histories);
    void ShowSources(const std::vector<SearchProblem>& problems);
    void ShowPlayer(int index);
    void FitChart();
    void ChooseFiles();
    void ChooseFolder();
    QString StartFolder() const;
    void ChooseTableFile();
    void ChooseReportFile();
    // The file the user picks, or nothing.
    QString AskForFile(const QString& caption, const QString& name, const QString& filter,
                       const QString& suffix);
    void SayNotSaved(const QString& what, const QString& path);

    HistoryFigures figures_;
    QScrollArea* scroll_;
    QString saveFolder_;  // where the last file was saved
};
