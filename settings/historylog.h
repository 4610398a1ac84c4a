#pragma once

#include <QString>
#include <string>

#include "settings/gamesettings.h"

// "История.txt" beside the program: one line per event, appended, never read back or shortened.
// Each run reads as a name line followed by its results, indented by three spaces.
class HistoryLog {
public:
    explicit HistoryLog(std::string path);

    // Makes the empty file when there is none.
    void Ensure();

    void RecordName(const QString& playerName);
    void RecordWin(int cubeCount);
    void RecordLoss(int cubeCount, int playerAnswer);
    void RecordSettings(const GameSettings& settings);

private:
    void Append(const QString& line);

    std::string path_;
};
