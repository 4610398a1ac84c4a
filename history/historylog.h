#pragma once

#include <QString>
#include <deque>
#include <string>

#include "history/historyfile.h"
#include "history/historylines.h"
#include "settings/gamesettings.h"

// The history file: one line per event, appended, never read back or shortened; the lines' shapes
// are those of history/historylines.h. Each run reads as a name line followed by its results,
// indented by three spaces. A line that cannot be written (the file held for too long by another
// program) is kept and goes in before the next one, or when the log ends, so the history keeps
// every event in its order.
class HistoryLog {
public:
    explicit HistoryLog(std::string path);
    HistoryLog(const HistoryLog&) = delete;
    HistoryLog& operator=(const HistoryLog&) = delete;
    ~HistoryLog();

    // Makes the empty file when there is none.
    void Ensure();

    // The name with the moment it is recorded.
    void RecordName(const QString& playerName);
    void RecordSettings(const GameSettings& settings);
    void RecordVerdict(const VerdictShape& shape, int cubeCount, int playerAnswer);

private:
    void Record(std::string line);
    void WritePending();

    std::string path_;
    std::deque<std::string> pending_;  // recorded, not yet in the file; Windows-1251
};
