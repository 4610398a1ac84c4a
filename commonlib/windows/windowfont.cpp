#include "windows/windowfont.h"

#include <QCoreApplication>
#include <QFontDatabase>

void LoadWindowFaces() {
#ifdef Q_OS_WIN
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
    for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(folder + QLatin1String(face));
    }
#endif
}
