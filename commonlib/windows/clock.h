#pragma once

#include <functional>
#include <string>

// Local wall-clock time in days since 30.12.1899, fractions of a day for the time of day.
// Deadlines compare against it, so a change of the system clock moves them, as players expect.
using DateTime = double;

inline constexpr double kMillisecondsPerDay = 86400000.0;

DateTime Now();

// Tests drive time themselves; an empty function restores the system clock.
void SetNowSource(std::function<DateTime()> source);

// "dd.mm.yyyy hh:nn:ss" of a moment, seconds cut, never rounded up.
std::string FormatStamp(DateTime moment);
