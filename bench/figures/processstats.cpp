#include "bench/figures/processstats.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

namespace {

QByteArray ReadProcFile(const QString& path) {
    QFile file(path);
    // /proc files report a size of 0: read until the end rather than by size.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return {};
    }
    return file.readAll();
}

}  // namespace

std::optional<qint64> PeakResidentKib(qint64 pid) {
    const QByteArray status = ReadProcFile(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("VmHWM:")) {
            bool ok = false;
            const qint64 kib = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok) {
                return kib;
            }
        }
    }
    return std::nullopt;
}

std::optional<qint64> CpuTimeNs(qint64 pid) {
    // schedstat counts nanoseconds per thread; stat only clock ticks (10 ms), too coarse for an
    // idle program.
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    qint64 total = 0;
    bool any = false;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray schedstat = ReadProcFile(tasks + "/" + task + "/schedstat");
        bool ok = false;
        const qint64 ns = schedstat.split(' ').value(0).toLongLong(&ok);
        if (ok) {
            total += ns;
            any = true;
        }
    }
    if (any) {
        return total;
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
