#pragma once

#include <QString>
#include <string>

#include "settings/gamesettings.h"

inline constexpr char kHistoryFileName[] = "История.txt";

// The history file: one line per event, appended, never read back or shortened.
// Each run reads as a name line followed by its results, indented by three spaces.
class HistoryLog {
public:
    explicit HistoryLog(std::string path);

    // Makes the empty file when there is none.
    void Ensure();

    void RecordName(const QString& playerName);
    void RecordSettings(const GameSettings& settings);
    // A line as it stands, such as a verdict's.
    void Record(const QString& line);

private:
    std::string path_;
};
