#include "game/countdown.h"

#include <cmath>

QString CountdownSeconds(DateTime deadline, DateTime now) {
    const long long milliseconds = std::llround((deadline - now) * kMillisecondsPerDay);
    const long long seconds = milliseconds / 1000 % 60;
    return QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
}
