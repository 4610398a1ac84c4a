#pragma once

#include <QString>
#include <string>

#include "gamesettings.h"

// "История.txt" beside the program: one line per event, appended, never read back or shortened.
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
    std::string path_;
};
