// The icon a window shows before the application has one: on a private X server, with Qt on its
// X11 backend, what the window carries from the moment it is shown must be what Qt itself writes
// from the application icon, its small picture first.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "app/windowicon.h"
#include "tests/endtoend/x11session.h"

namespace {

X11Session* session = nullptr;

QList<unsigned long> IconOf(QWidget& window) {
    return session->Property32(window.winId(), "_NET_WM_ICON");
}

}  // namespace

class TestWindowIcon : public QObject {
    Q_OBJECT

private slots:
    void shownWithTheDataQtWrites();
};

void TestWindowIcon::shownWithTheDataQtWrites() {
    QVERIFY(QApplication::windowIcon().isNull());
    QWidget first;
    first.resize(100, 100);
    QVERIFY(WriteIconBeforeShow(&first));
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    // The small picture, which task bars and title bars show, before the application has its
    // icon; both once it has.
    QCOMPARE(IconOf(first), IconProperty({QStringLiteral(":/icon-48.png")}));
    const QList<unsigned long> written =
        IconProperty({QStringLiteral(":/icon-48.png"), QStringLiteral(":/icon-256.png")});

    SetApplicationIcon();
    QCOMPARE(QApplication::windowIcon().availableSizes(), (QList<QSize>{{48, 48}, {256, 256}}));
    // Once the application has its icon, Qt writes it, to the first window again too.
    QWidget later;
    later.resize(100, 100);
    QVERIFY(!WriteIconBeforeShow(&later));
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QCOMPARE(IconOf(later), written);
    QCOMPARE(IconOf(first), written);
}

// The X server is started before the application object, which connects to it.
int main(int argc, char** argv) {
    X11Session server;
    const QString problem = server.Start();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    session = &server;
    qputenv("DISPLAY", server.DisplayName().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    TestWindowIcon test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowicon.moc"
