#pragma once

#include <QDate>

#include "windows/clock.h"

// 05.03.2024 14:07:09, a moment the history's stamps can be checked against.
inline DateTime StartMoment() {
    return QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)) + (14 * 3600 + 7 * 60 + 9) / 86400.0;
}

inline DateTime After(DateTime moment, double milliseconds) {
    return moment + milliseconds / kMillisecondsPerDay;
}
