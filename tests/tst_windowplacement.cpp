// Where the windows go on the screen: centred, kept around their centre when their size changes,
// and inside the screen's free area.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include "windows/windowhabits.h"

namespace {

QRect FreeArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Changes the size as the game window's layout does, behind CentreOnScreen's back.
void Resize(QWidget& window, QSize size) {
    window.setFixedSize(size);
    QTRY_COMPARE(window.size(), size);
}

// Where the window, frame and all, belongs in the free area.
enum class Place { Centre, LeftEdge, TopLeft };

QRect Expected(Place place, QSize outer) {
    const QRect area = FreeArea();
    QRect rect(QPoint(), outer);
    rect.moveCenter(area.center());
    if (place == Place::LeftEdge) {
        rect.moveLeft(area.left());
    } else if (place == Place::TopLeft) {
        rect.moveTopLeft(area.topLeft());
    }
    return rect;
}

}  // namespace

Q_DECLARE_METATYPE(Place)

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void keepsItsCentreAndStaysOnTheScreen_data();
    void keepsItsCentreAndStaysOnTheScreen();
    void keepsTheCentreThePlayerMovedItTo();
    void aWindowThePlayerMayResizeStaysPut();
};

void WindowPlacementTest::keepsItsCentreAndStaysOnTheScreen_data() {
    QTest::addColumn<QList<QSize>>("sizes");  // the first is the size it is centred with
    QTest::addColumn<Place>("place");         // after the last size

    const QRect area = FreeArea();
    const QSize small(area.width() / 3, area.height() / 3);
    const QSize wide(area.width() + 220, area.height() / 2);
    const QSize huge(area.width() * 2, area.height() * 2);

    QTest::newRow("grows, keeps its centre") << QList<QSize>{small, small * 2} << Place::Centre;
    QTest::newRow("shrinks, keeps its centre") << QList<QSize>{small * 2, small} << Place::Centre;
    QTest::newRow("many changes, no drift")
        << QList<QSize>{small, small + QSize(1, 3), small * 2 + QSize(7, 1), small + QSize(3, 5),
                        small}
        << Place::Centre;
    QTest::newRow("wider than the screen: its left edge on the screen")
        << QList<QSize>{small, wide} << Place::LeftEdge;
    QTest::newRow("larger than the screen from the start: top-left corner on the screen")
        << QList<QSize>{huge} << Place::TopLeft;
    QTest::newRow("back from larger than the screen: centred again")
        << QList<QSize>{huge, small} << Place::Centre;
}

void WindowPlacementTest::keepsItsCentreAndStaysOnTheScreen() {
    QFETCH(QList<QSize>, sizes);
    QFETCH(Place, place);

    QWidget window;
    window.setFixedSize(sizes.first());
    CentreOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QSize& size : sizes.mid(1)) {
        Resize(window, size);
    }
    QTRY_COMPARE(window.frameGeometry(), Expected(place, window.frameGeometry().size()));
}

void WindowPlacementTest::keepsTheCentreThePlayerMovedItTo() {
    const QRect area = FreeArea();
    const QSize small(area.width() / 4, area.height() / 4);
    QWidget window;
    window.setFixedSize(small);
    CentreOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPoint moved = area.topLeft() + QPoint(30, 40);
    window.move(moved);
    QTRY_COMPARE(window.frameGeometry().topLeft(), moved);
    // Grown around that centre, it would cross the screen's edge: it is pushed inside instead.
    Resize(window, small * 2);
    QTRY_COMPARE(window.frameGeometry().topLeft(), area.topLeft());
    // The centre it keeps is still the one the player chose.
    Resize(window, small);
    QTRY_COMPARE(window.frameGeometry().topLeft(), moved);
}

// Only a window whose size the program alone sets keeps its centre: one that the player may
// resize by its edges stays where it is, whichever edge is dragged.
void WindowPlacementTest::aWindowThePlayerMayResizeStaysPut() {
    const QRect area = FreeArea();
    const QSize small(area.width() / 4, area.height() / 4);
    QWidget window;
    window.resize(small);
    CentreOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry(), Expected(Place::Centre, window.frameGeometry().size()));

    const QPoint placed = window.frameGeometry().topLeft();
    window.resize(small * 2);
    QTRY_COMPARE(window.size(), small * 2);
    QCOMPARE(window.frameGeometry().topLeft(), placed);
}

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
