#include "windows/clock.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>

namespace {

const QDate kEpoch(1899, 12, 30);

std::function<DateTime()>& Source() {
    static std::function<DateTime()> source;
    return source;
}

// Days from 30.12.1899 to 1.1.1970.
constexpr double kUnixEpochDay = 25569;

// The key watcher asks for the time a hundred times a second; turning it into local time looks up
// the time zone each time. The zone's offset is looked up again at most once a second, so a move
// to or from summer time shows within a second.
DateTime SystemNow() {
    static qint64 offsetCheckedAtMs = 0;
    static qint64 offsetMs = 0;
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    if (offsetCheckedAtMs == 0 || utcMs - offsetCheckedAtMs >= 1000 || utcMs < offsetCheckedAtMs) {
        offsetMs = QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc() * qint64{1000};
        offsetCheckedAtMs = utcMs;
    }
    return kUnixEpochDay + static_cast<double>(utcMs + offsetMs) / kMillisecondsPerDay;
}

}  // namespace

DateTime Now() {
    return Source() ? Source()() : SystemNow();
}

void SetNowSource(std::function<DateTime()> source) {
    Source() = std::move(source);
}

std::string FormatStamp(DateTime moment) {
    // Whole milliseconds first: a time of day that floating point keeps a hair below a whole
    // second (11:59:59.9999999 for 12:00) shows that second. Below the millisecond, seconds are
    // cut.
    const auto totalMs = static_cast<long long>(std::llround(moment * kMillisecondsPerDay));
    const long long msPerDay = static_cast<long long>(kMillisecondsPerDay);
    long long days = totalMs / msPerDay;
    long long msOfDay = totalMs % msPerDay;
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --days;
    }
    const QDate date = kEpoch.addDays(days);
    const long long seconds = msOfDay / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02lld:%02lld:%02lld", date.day(),
                  date.month(), date.year(), seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}
