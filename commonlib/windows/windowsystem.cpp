#include "windows/windowsystem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>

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

namespace {

// Names each window's class as soon as Qt has made its native window, over what Qt wrote there.
class WindowClassNamer : public QObject {
public:
    WindowClassNamer(QByteArray instance, QByteArray windowClass)
        : QObject(qApp), instance_(std::move(instance)), class_(std::move(windowClass)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isTopLevel()) {
                x11::SetWindowClass(window, instance_, class_);
            }
        }
        return false;
    }

private:
    QByteArray instance_;
    QByteArray class_;
};

bool IsLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

}  // namespace

void NameWindowClass(const QByteArray& windowClass) {
    if (!x11::Connected()) {
        return;
    }
    const QString program = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
    const QByteArray instance =
        !program.isEmpty() && IsLatin1(program) ? program.toLatin1() : windowClass;
    qApp->installEventFilter(new WindowClassNamer(instance, windowClass));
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
