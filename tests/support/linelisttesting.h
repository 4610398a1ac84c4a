#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <string>

#include "textfiles/linelist.h"

// Line lists as QByteArrayLists, which QtTest tables hold and print.

inline LineList Lines(const QByteArrayList& lines) {
    LineList list;
    for (const QByteArray& line : lines) {
        list.push_back(line.toStdString());
    }
    return list;
}

inline QByteArrayList Lines(const LineList& lines) {
    QByteArrayList list;
    for (const std::string& line : lines) {
        list.push_back(QByteArray::fromStdString(line));
    }
    return list;
}

// The lines as a file holds them, each ended by CR LF.
inline QByteArray Joined(const QByteArrayList& lines) {
    QByteArray text;
    for (const QByteArray& line : lines) {
        text += line + "\r\n";
    }
    return text;
}
