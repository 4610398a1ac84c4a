// The window system the game asks Qt for, from what the player forced and the displays at hand.
#include <QtTest>

#include "windows/windowsystem.h"

class WindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void choosePlatform_data();
    void choosePlatform();
};

void WindowSystemTest::choosePlatform_data() {
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<bool>("xDisplay");
    QTest::addColumn<bool>("waylandDisplay");
    QTest::addColumn<QByteArray>("chosen");

    QTest::newRow("X11 desktop") << QByteArray() << true << false << QByteArray("xcb");
    QTest::newRow("Wayland desktop with Xwayland")
        << QByteArray() << true << true << QByteArray("xcb");
    QTest::newRow("Wayland alone") << QByteArray() << false << true << QByteArray("wayland");
    QTest::newRow("no display: Qt's own choice and message")
        << QByteArray() << false << false << QByteArray();
    QTest::newRow("forced Wayland falls back to X11")
        << QByteArray("wayland") << true << true << QByteArray("wayland;xcb");
    QTest::newRow("forced Wayland's variant too")
        << QByteArray("wayland-egl") << true << true << QByteArray("wayland-egl;xcb");
    QTest::newRow("a forced list stays as it is")
        << QByteArray("wayland;offscreen") << true << true << QByteArray("wayland;offscreen");
    QTest::newRow("forced X11 stays") << QByteArray("xcb") << true << true << QByteArray("xcb");
    QTest::newRow("forced offscreen stays")
        << QByteArray("offscreen") << false << false << QByteArray("offscreen");
}

void WindowSystemTest::choosePlatform() {
    QFETCH(QByteArray, forced);
    QFETCH(bool, xDisplay);
    QFETCH(bool, waylandDisplay);
    QFETCH(QByteArray, chosen);
    QCOMPARE(ChoosePlatform(forced, xDisplay, waylandDisplay), chosen);
}

QTEST_APPLESS_MAIN(WindowSystemTest)
#include "tst_windowsystem.moc"
