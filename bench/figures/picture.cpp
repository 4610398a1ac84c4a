// The least a Qt Widgets program does to show a 400 x 300 picture: the start-up and memory
// reference for the game's splash, and the bare window whose wake-ups the idle game's stand beside.
#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel picture;
    picture.setWindowFlag(Qt::FramelessWindowHint);
    picture.setWindowTitle(QStringLiteral("picture"));
    picture.setPixmap(QPixmap(QStringLiteral(":/splash.png")));
    picture.setFixedSize(400, 300);
    picture.show();
    return application.exec();
}
