#pragma once

#include <QString>

// The program's texts break lines with a lone CR (or CR LF); Qt's labels break on LF.
inline QString ScreenText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// A label's text as a screen reader names the control it labels: one line, without the colon
// that leads to the control.
inline QString LabelName(const QString& text) {
    QString name = text.simplified();
    if (name.endsWith(u':')) {
        name.chop(1);
    }
    return name;
}
