// The least a Qt Widgets program does to keep a window up with a 100 ms and a 10 ms timer running:
// the idle CPU reference for the game window on its welcome screen (its play-cycle timer and the
// key-sequence watcher).
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("timers"));
    window.resize(636, 240);
    window.show();
    QTimer playCycle;
    playCycle.start(100);
    QTimer watcher;
    watcher.start(10);
    return application.exec();
}
