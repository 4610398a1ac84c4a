// LoadLines, SaveLines and AppendLine beside the plain system calls doing the same work, on files
// of 1, 10 and 100 MB in a temporary folder (TMPDIR picks the disk). The raw read takes the bytes
// with read() and splits them at LF with memchr into the same list of lines; the raw write puts the
// bytes of the file into it with write() and one fsync.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "bench/benchmarkregistry.h"
#include "textfiles/linelist.h"
#include "textfiles/textfiles.h"
#include "windows/cp1251text.h"

namespace {

// Lines like the history file's, about 40 bytes each.
LineList HistoryLines(std::size_t totalBytes) {
    LineList lines;
    std::size_t size = 0;
    for (int i = 0; size < totalBytes; ++i) {
        const QString text =
            i % 3 == 0 ? QString("Игрок%1 :> 01.02.2024 12:%2:00")
                             .arg(i % 97)
                             .arg(i % 60, 2, 10, QChar('0'))
            : i % 3 == 1 ? QString("   Победа! Всего \"%1\"").arg(i % 50)
                         : QString("   Поражение! Правильно %1, а не %2!").arg(i % 50).arg(i % 7);
        lines.push_back(ToCp1251(text));
        size += lines.back().size() + 2;
    }
    return lines;
}

bool RawWrite(const std::string& path, std::string_view bytes) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written <= 0) {
            close(descriptor);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    const bool synced = fsync(descriptor) == 0;
    return close(descriptor) == 0 && synced;
}

// The buffer is the caller's, made once and reused, so the raw read pays for no fresh memory.
LineList RawReadLines(const std::string& path, std::string& buffer) {
    LineList lines;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return lines;
    }
    std::size_t filled = 0;
    for (;;) {
        const ssize_t got = read(descriptor, buffer.data() + filled, buffer.size() - filled);
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    close(descriptor);
    const char* position = buffer.data();
    const char* const end = position + filled;
    while (position < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(position, '\n', end - position));
        const char* next = lineEnd == nullptr ? end : lineEnd + 1;
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        if (lineEnd > position && lineEnd[-1] == '\r') {
            --lineEnd;
        }
        lines.emplace_back(position, lineEnd);
        position = next;
    }
    return lines;
}

void PrintRow(const char* size, const char* operation, double raw, double routine, double aim) {
    const double ratio = routine / raw;
    std::printf("%-7s %-11s %10.2f %12.2f %7.2fx  %s %.1fx\n", size, operation, raw, routine, ratio,
                ratio <= aim ? "within" : "OVER", aim);
    std::fflush(stdout);
}

void MeasureSize(const QTemporaryDir& folder, std::size_t megabytes, int runs) {
    const std::string path = folder.filePath("История.txt").toStdString();
    const std::string rawPath = folder.filePath("raw.txt").toStdString();
    const LineList lines = HistoryLines(megabytes << 20);
    const std::string bytes = JoinLines(lines);
    const std::string appended = "   Победа! Всего \"7\"";
    const std::string label = std::to_string(megabytes) + " MB";

    std::string readBuffer(bytes.size() + 1, '\0');
    std::vector<double> rawWrite, save, rawRead, load, rawAppendWrite, append;
    for (int run = 0; run < runs; ++run) {
        rawWrite.push_back(MillisecondsOf([&] { RawWrite(rawPath, bytes); }));
        save.push_back(MillisecondsOf([&] { SaveLines(lines, path); }));
    }
    bool readBack = true;
    // Each list is dropped as soon as its clock stops, so every read starts with the same free
    // memory; the sides take turns at going first.
    const auto measureRaw = [&] {
        LineList read;
        rawRead.push_back(MillisecondsOf([&] { read = RawReadLines(rawPath, readBuffer); }));
        readBack = readBack && read == lines;
    };
    const auto measureLoad = [&] {
        LineList read;
        load.push_back(MillisecondsOf([&] { LoadLines(read, path); }));
        readBack = readBack && read == lines;
    };
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            measureRaw();
            measureLoad();
        } else {
            measureLoad();
            measureRaw();
        }
    }
    if (!readBack) {
        std::printf("A read gave something else than was saved\n");
    }
    std::string grown = bytes;
    for (int run = 0; run < runs; ++run) {
        grown += appended + "\r\n";
        rawAppendWrite.push_back(MillisecondsOf([&] { RawWrite(rawPath, grown); }));
        append.push_back(MillisecondsOf([&] { AppendLine(path, appended); }));
    }
    PrintRow(label.c_str(), "LoadLines", Fastest(rawRead), Fastest(load), 1.5);
    PrintRow(label.c_str(), "SaveLines", Fastest(rawWrite), Fastest(save), 2.0);
    PrintRow(label.c_str(), "AppendLine", Fastest(rawAppendWrite), Fastest(append), 2.0);
}

}  // namespace

SOCH_BENCHMARK(TextFiles) {
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("No temporary folder\n");
        return;
    }
    std::printf(
        "%-7s %-11s %10s %12s %8s  (fastest of several runs; raw read = read + memchr split, raw "
        "write ="
        " write + fsync)\n",
        "size", "operation", "raw ms", "routine ms", "ratio");
    MeasureSize(folder, 1, 15);
    MeasureSize(folder, 10, 7);
    MeasureSize(folder, 100, 4);
}
