#include "windows/screenpicture.h"

#include <QFileInfo>
#include <QGuiApplication>

QString PictureForScreen(const QString& path) {
    if (qApp->devicePixelRatio() <= 1.0) {
        return path;
    }
    const QFileInfo file(path);
    const QString sharper =
        file.path() + u'/' + file.completeBaseName() + QStringLiteral("@2x.") + file.suffix();
    return QFileInfo::exists(sharper) ? sharper : path;
}
