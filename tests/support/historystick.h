#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <string>

#include "tests/support/filebytes.h"
#include "textfiles/cp1251.h"

// A teacher's USB stick: a folder for each computer, each holding the history its game wrote, in
// Windows-1251 with CR LF as the game writes it.
//   Класс-1/История.txt         one computer: Маша, then Петя; a change of settings in between
//   Класс-2/ИСТОРИЯ.TXT         another: games before any name, «маша» and «МАША » for Маша
//   Класс-2/копия/История.txt   a copy of Класс-1's history, byte for byte
//   ручная/История.txt          edited by hand: stamps that are no real moment, no settings line
//   старое/история.txt          another copy of Класс-1's
//   .Trash-1000/История.txt     a deleted history, in the hidden folder a desktop's trash keeps
//   пусто/                      a folder with no history
//   Класс-1/петля               a link back to the stick, which must not send a search round
//                               (not on Windows)
//   заметки.txt                 a file that is no history
// Every figure the tests expect of it is counted by hand from these lines.
namespace historystick {

inline QByteArray Cp1251Lines(std::initializer_list<const char*> lines) {
    QByteArray bytes;
    for (const char* line : lines) {
        std::string cp1251;
        Utf8ToCp1251(line, cp1251);
        bytes += QByteArray::fromStdString(cp1251) + "\r\n";
    }
    return bytes;
}

inline const QByteArray kFirstComputer = Cp1251Lines({
    "Маша :> 01.12.2026 10:00:00",
    "   Победа! Всего \"3\"",
    "   Поражение! Правильно 5, а не 4!",
    "   Параметры: dlinax = 7; dlinay = 5; tim = 3000; legko = 3",
    "   Победа! Всего \"5\"",
    "   Поражение! Правильно 6, а не 8!",
    "Петя :> 01.12.2026 11:00:00",
    "   Победа! Всего \"4\"",
});

inline const QByteArray kSecondComputer = Cp1251Lines({
    "   Победа! Всего \"2\"",
    "маша :> 02.12.2026 09:00:00",
    "   Победа! Всего \"3\"",
    "   Параметры: dlinax = 8; dlinay = 6; tim = 7000; legko = 4",
    "   Победа! Всего \"3\"",
    "МАША  :> 03.12.2026 09:00:00",
    "   Поражение! Правильно 4, а не 5!",
    "маша :> 04.12.2026 09:00:00",
    "   Победа! Всего \"4\"",
    "Игрок :> 04.12.2026 10:00:00",
    "   Поражение! Правильно 2, а не 1!",
});

inline const QByteArray kHandEdited = Cp1251Lines({
    "   Поражение! Правильно 3, а не 2!",
    "Петя :> 31.02.2026 12:00:00",
    "   Победа! Всего \"6\"",
    "Вася :> 15.12.2026 24:00:00",
    "   Победа! Всего \"1\"",
    "   Победа! Всего \"1\"",
    "петя :> 16.12.2026 08:00:00",
    "   Поражение! Правильно 7, а не 9!",
});

inline const QByteArray kDeleted = Cp1251Lines({
    "Удалённый :> 01.11.2026 10:00:00",
    "   Победа! Всего \"9\"",
});

// The files as the stick holds them, by their path in it.
inline const std::initializer_list<std::pair<const char*, const QByteArray*>> kFiles = {
    {"Класс-1/История.txt", &kFirstComputer},       {"Класс-2/ИСТОРИЯ.TXT", &kSecondComputer},
    {"Класс-2/копия/История.txt", &kFirstComputer}, {"ручная/История.txt", &kHandEdited},
    {"старое/история.txt", &kFirstComputer},        {".Trash-1000/История.txt", &kDeleted},
};

// Makes the stick in folder, which must exist.
inline void Make(const QString& folder) {
    QDir stick(folder);
    for (const auto& [path, bytes] : kFiles) {
        const QString file = stick.filePath(QString::fromUtf8(path));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        WriteBytes(file, *bytes);
    }
    QVERIFY(stick.mkpath(QStringLiteral("пусто")));
    WriteBytes(stick.filePath(QStringLiteral("заметки.txt")), "Купить мел\r\n");
#ifndef Q_OS_WIN
    // Windows makes a shortcut file of it, which no search follows.
    QVERIFY(QFile::link(QStringLiteral(".."), stick.filePath(QStringLiteral("Класс-1/петля"))));
#endif
}

inline QString In(const QString& folder, const char* path) {
    return QDir(folder).filePath(QString::fromUtf8(path));
}

}  // namespace historystick
