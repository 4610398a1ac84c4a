#pragma once

#include <QString>

// The program's texts break lines with a lone CR (or CR LF); Qt's labels break on LF.
inline QString ScreenText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
