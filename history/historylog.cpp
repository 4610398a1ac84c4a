#include "history/historylog.h"

#include "textfiles/textfiles.h"
#include "windows/clock.h"
#include "windows/cp1251text.h"

HistoryLog::HistoryLog(std::string path) : path_(std::move(path)) {}

HistoryLog::~HistoryLog() {
    WritePending();
}

void HistoryLog::Ensure() {
    EnsureFile(path_);
}

void HistoryLog::RecordName(const QString& playerName) {
    Record(MakeNameLine(ToCp1251(playerName), FormatStamp(Now())));
}

void HistoryLog::RecordSettings(const GameSettings& settings) {
    Record(MakeSettingsLine(settings));
}

void HistoryLog::RecordVerdict(const VerdictShape& shape, int cubeCount, int playerAnswer) {
    Record(MakeVerdictLine(shape, cubeCount, playerAnswer));
}

void HistoryLog::Record(std::string line) {
    pending_.push_back(std::move(line));
    WritePending();
}

void HistoryLog::WritePending() {
    while (!pending_.empty() && AppendLine(path_, pending_.front())) {
        pending_.pop_front();
    }
}
