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
    Record(QStringLiteral("%1 :> %2").arg(playerName, QString::fromLatin1(FormatStamp(Now()))));
}

void HistoryLog::RecordSettings(const GameSettings& settings) {
    Record(QStringLiteral("   Параметры: dlinax = %1; dlinay = %2; tim = %3; legko = %4")
               .arg(settings.dlinax)
               .arg(settings.dlinay)
               .arg(settings.tim)
               .arg(settings.legko));
}

void HistoryLog::Record(const QString& line) {
    pending_.push_back(ToCp1251(line));
    WritePending();
}

void HistoryLog::WritePending() {
    while (!pending_.empty() && AppendLine(path_, pending_.front())) {
        pending_.pop_front();
    }
}
