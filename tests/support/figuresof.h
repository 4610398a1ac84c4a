#pragma once

#include <QFile>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "history/historyfigures.h"
#include "textfiles/cp1251.h"

// The figures of a history given as lines in UTF-8, each taken as the game writes it, in
// Windows-1251.
inline HistoryFigures FiguresOf(std::initializer_list<std::string_view> utf8Lines) {
    HistoryReader reader;
    for (const std::string_view line : utf8Lines) {
        std::string bytes;
        Utf8ToCp1251(line, bytes);
        reader.Take(bytes);
    }
    return std::move(reader).Finish();
}

// A path as the history's reader takes it: UTF-8 on Windows, the file system's bytes elsewhere.
inline std::string ReaderPath(const QString& path) {
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}
