#pragma once

#include <QDialog>

#include "gamesettings.h"
#include "historylog.h"
#include "settingsfile.h"

// The settings dialog, shown modally by the game window's "Параметры..." command.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    TForm3(GameSettings& settings, SettingsFile& settingsFile, HistoryLog& history,
           QWidget* parent = nullptr);

private:
    GameSettings& settings_;
    SettingsFile& settingsFile_;
    HistoryLog& history_;
};
