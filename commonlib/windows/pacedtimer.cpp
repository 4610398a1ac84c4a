#include "windows/pacedtimer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kClockTickMs = 1000.0 / 64;

}  // namespace

int NextTickDelayMs(qint64 elapsedMs, int askedMs) {
    const double periodMs =
        std::max(1.0, std::ceil(std::max(askedMs, 0) / kClockTickMs)) * kClockTickMs;
    const double nextTickMs = (std::floor(double(elapsedMs) / periodMs) + 1) * periodMs;
    return int(std::ceil(nextTickMs - double(elapsedMs)));
}

PacedTimer::PacedTimer(QObject* parent) : QObject(parent) {
    next_.setSingleShot(true);
    next_.setTimerType(Qt::PreciseTimer);
    connect(&next_, &QTimer::timeout, this, &PacedTimer::Tick);
}

void PacedTimer::start() {
    started_.start();
    ScheduleNext();
}

void PacedTimer::start(int askedMs) {
    setInterval(askedMs);
    start();
}

void PacedTimer::Tick() {
    // Scheduled before the tick is handled, which may stop the timer or start it afresh.
    ScheduleNext();
    emit timeout();
}

void PacedTimer::ScheduleNext() {
    next_.start(NextTickDelayMs(started_.elapsed(), askedMs_));
}
