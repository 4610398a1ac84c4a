#pragma once

#include <QString>

#include "windows/clock.h"

// The seconds field of the countdown, "00" to "59": the time left rounded to whole milliseconds,
// cut to whole seconds, modulo 60. So a display time over a minute shows only its seconds.
QString CountdownSeconds(DateTime deadline, DateTime now);
