#include "unit3.h"

// Placeholder until the dialog's controls land: an empty dialog with the fixed constructor.
TForm3::TForm3(GameSettings& settings, SettingsFile& settingsFile, HistoryLog& history,
               QWidget* parent)
    : QDialog(parent), settings_(settings), settingsFile_(settingsFile), history_(history) {}
