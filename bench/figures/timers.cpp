// The least a Qt Widgets program does to keep a window up with a 100 ms timer running: the idle
// CPU reference for the game window on its welcome screen, where the play cycle's tick is the one
// timer left running (the key-sequence watcher sleeps until a key of the sequence is pressed).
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
    return application.exec();
}
