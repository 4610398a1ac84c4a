#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

#include "tests/support/filebytes.h"
#include "windows/cp1251text.h"

// A file's lines as the game writes them, decoded from Windows-1251: nothing when the file cannot
// be read or a line does not end with CR LF, so a torn or foreign file never passes for the game's.
inline std::optional<QStringList> CrLfLines(const QString& path) {
    const QByteArray bytes = ReadBytes(path);
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n")) {
        return std::nullopt;
    }
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty()) {
            if (!line.endsWith('\r')) {
                return std::nullopt;
            }
            lines.append(FromCp1251(std::string_view(line.constData(), line.size() - 1)));
        }
    }
    return lines;
}
