#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// A workbook's sheets as a spreadsheet library (openpyxl, through readworkbook.py, which the
// test names as SOCH_READ_WORKBOOK) reads them, each cell with its type; empty when it could not.
inline QJsonArray ReadWorkbookSheets(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SOCH_READ_WORKBOOK), path});
    reader.waitForFinished(-1);
    const QByteArray error = reader.readAllStandardError();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning("%s", error.constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["sheets"].toArray();
}
