/*
 * Reads and writes QCoreApplication's application name directly, so no second copy exists here.
 */
#include "windows/apptitle.h"

#include <QCoreApplication>

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

void SetApplicationTitle(const QString& title) {
    QCoreApplication::setApplicationName(title);
}
