#include "settings/historylog.h"

#include "textfiles/textfiles.h"
#include "windows/clock.h"
#include "windows/cp1251text.h"

HistoryLog::HistoryLog(std::string path) : path_(std::move(path)) {}

void HistoryLog::Ensure() {
    EnsureFile(path_);
}

void HistoryLog::RecordName(const QString& playerName) {
    Append(QStringLiteral("%1 :> %2").arg(playerName, QString::fromLatin1(FormatStamp(Now()))));
}

void HistoryLog::RecordWin(int cubeCount) {
    Append(QStringLiteral("   Победа! Всего \"%1\"").arg(cubeCount));
}

void HistoryLog::RecordLoss(int cubeCount, int playerAnswer) {
    Append(QStringLiteral("   Поражение! Правильно %1, а не %2!").arg(cubeCount).arg(playerAnswer));
}

void HistoryLog::RecordSettings(const GameSettings& settings) {
    Append(QStringLiteral("   Параметры: dlinax = %1; dlinay = %2; tim = %3; legko = %4")
               .arg(settings.dlinax)
               .arg(settings.dlinay)
               .arg(settings.tim)
               .arg(settings.legko));
}

void HistoryLog::Append(const QString& line) {
    AppendLine(path_, ToCp1251(line));
}
