#include "bench/figures/processstats.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <functional>

namespace {

QByteArray ReadProcFile(const QString& path) {
    QFile file(path);
    // /proc files report a size of 0: read until the end rather than by size.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return {};
    }
    return file.readAll();
}

// The number after "name:" in a status file such as /proc/PID/status.
std::optional<qint64> StatusNumber(const QByteArray& status, const QByteArray& name) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(name + ':')) {
            bool ok = false;
            const qint64 number =
                line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok) {
                return number;
            }
        }
    }
    return std::nullopt;
}

// The sum over the process's threads of a number that each thread's file of the name holds.
std::optional<qint64> SumOverThreads(
    qint64 pid, const QString& fileName,
    const std::function<std::optional<qint64>(const QByteArray&)>& number) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    qint64 total = 0;
    bool any = false;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (const auto value = number(ReadProcFile(tasks + "/" + task + "/" + fileName))) {
            total += *value;
            any = true;
        }
    }
    return any ? std::optional(total) : std::nullopt;
}

}  // namespace

std::optional<qint64> PeakResidentKib(qint64 pid) {
    return StatusNumber(ReadProcFile(QStringLiteral("/proc/%1/status").arg(pid)), "VmHWM");
}

std::optional<qint64> VoluntarySwitches(qint64 pid) {
    return SumOverThreads(pid, QStringLiteral("status"), [](const QByteArray& status) {
        return StatusNumber(status, "voluntary_ctxt_switches");
    });
}

std::optional<qint64> CpuTimeNs(qint64 pid) {
    // schedstat counts nanoseconds per thread; stat only clock ticks (10 ms), too coarse for an
    // idle program.
    const auto schedstatNs = SumOverThreads(
        pid, QStringLiteral("schedstat"), [](const QByteArray& schedstat) -> std::optional<qint64> {
            bool ok = false;
            const qint64 ns = schedstat.split(' ').value(0).toLongLong(&ok);
            return ok ? std::optional(ns) : std::nullopt;
        });
    if (schedstatNs) {
        return schedstatNs;
    }
    const QByteArray stat = ReadProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return std::nullopt;
    }
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1'000'000'000 / sysconf(_SC_CLK_TCK);
}
