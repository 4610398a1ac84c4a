#pragma once

#include <QByteArray>
#include <QString>

#include "windows/cp1251text.h"

// The settings file as the game writes it: its normal form, CR LF after each line, in Windows-1251,
// the values as they stand in the file.
inline QByteArray SettingsFileBytes(const QString& dlinax, const QString& dlinay,
                                    const QString& tim, const QString& legko) {
    return QByteArray::fromStdString(ToCp1251(
        QStringLiteral("[Программа: Сочтилка]\r\n\r\n[Настройки пользователя программы]\r\n"
                       "dlinax=%1\r\ndlinay=%2\r\ntim=%3\r\nlegko=%4\r\n")
            .arg(dlinax, dlinay, tim, legko)));
}

inline QByteArray SettingsFileBytes(int dlinax, int dlinay, int tim, int legko) {
    return SettingsFileBytes(QString::number(dlinax), QString::number(dlinay), QString::number(tim),
                             QString::number(legko));
}
