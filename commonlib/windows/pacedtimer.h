#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Milliseconds from the moment the timer is at, elapsedMs after its start, to its next tick. The
// original system served message-loop timers at its clock's resolution, 64 ticks a second: a
// timer fired on the first clock tick at which its interval had passed, so one asked for 5 ms
// ticked every 15.6 ms; ticks missed while the program was busy were not made up.
int NextTickDelayMs(qint64 elapsedMs, int askedMs);

// A message-loop timer that keeps the original system's pace, as NextTickDelayMs gives it; its
// ticks stay on that grid however late each one is served, so a long run does not drift.
class PacedTimer : public QObject {
    Q_OBJECT

public:
    explicit PacedTimer(QObject* parent = nullptr);

    // The interval asked for, not the one served.
    int interval() const { return askedMs_; }
    void setInterval(int askedMs) { askedMs_ = askedMs; }
    bool isActive() const { return next_.isActive(); }
    void start();
    void start(int askedMs);
    void stop() { next_.stop(); }

signals:
    void timeout();

private:
    void Tick();
    void ScheduleNext();

    QTimer next_;
    QElapsedTimer started_;
    int askedMs_ = 0;
};
