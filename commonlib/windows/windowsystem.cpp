#include "windows/windowsystem.h"

#include <QGuiApplication>
#include <QtGlobal>

#include "windows/x11.h"

QByteArray ChoosePlatform(const QByteArray& forced, bool xDisplay, bool waylandDisplay) {
    if (forced.isEmpty()) {
        if (xDisplay) {
            return QByteArrayLiteral("xcb");
        }
        return waylandDisplay ? QByteArrayLiteral("wayland") : QByteArray();
    }
    // Qt tries the platforms of a list in turn.
    if (forced.startsWith("wayland") && !forced.contains(';')) {
        return forced + ";xcb";
    }
    return forced;
}

void ChooseWindowSystem(const QString& desktopEntryId) {
#ifdef SOCH_HAVE_XCB
    // Elsewhere (Windows) Qt has one window system, whatever the environment names: a DISPLAY
    // that a Windows program inherits (under wine, for one) means nothing to it.
    const QByteArray forced = qgetenv("QT_QPA_PLATFORM");
    const QByteArray chosen = ChoosePlatform(forced, !qEnvironmentVariableIsEmpty("DISPLAY"),
                                             !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (chosen != forced) {
        qputenv("QT_QPA_PLATFORM", chosen);
    }
#endif
    // The desktop matches the windows to the menu entry by this name (the Wayland app id).
    QGuiApplication::setDesktopFileName(desktopEntryId);
}

void ChooseNoWindowSystem() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
        qputenv("QT_QPA_FONTDIR", qgetenv("SystemRoot") + "\\Fonts");
    }
#endif
}

void FlushWindowSystem() {
    x11::Flush();
}

bool WindowSystemBlends(QWidget* window) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        return x11::CompositorRuns(window);
    }
    // Windows and macOS always blend a window.
    return platform == QLatin1String("windows") || platform == QLatin1String("cocoa");
}
