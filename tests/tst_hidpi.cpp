#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <functional>

#include "app/helpwindow.h"
#include "app/splashwindow.h"
#include "game/griddrawing.h"
#include "game/gridlabel.h"
#include "game/verdicts.h"
#include "tests/support/gridcolours.h"
#include "tests/support/verdictrows.h"
#include "windows/authorwindow.h"

// Run with QT_SCALE_FACTOR=2: every window is scaled to 200%. The offscreen platform is given two
// screens (tests/support/twoscales.json), the first at that scale, the second at half of it, 100%.

namespace {

// A picture drawn at half the resolution and doubled has every aligned 2 x 2 block of pixels in one
// colour; this counts the blocks in the area (in the picture's own pixels) that are not.
int FineBlocks(const QImage& picture, const QRect& area) {
    int fine = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb corner = picture.pixel(x, y);
            fine += picture.pixel(x + 1, y) != corner || picture.pixel(x, y + 1) != corner ||
                            picture.pixel(x + 1, y + 1) != corner
                        ? 1
                        : 0;
        }
    }
    return fine;
}

// The smallest rectangle that holds every pixel of the colour, in the picture's own pixels.
QRect Extent(const QImage& picture, const QColor& colour) {
    QRect extent;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == colour) {
                extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

using Drawing = std::function<void(QImage& grid)>;

const QSize kGrid(240, 240);

}  // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    }

    void gridIsDrawnAtTheScreensResolution_data();
    void gridIsDrawnAtTheScreensResolution();
    void gridIsShownAtTheScreensResolution();
    void gridFollowsItsWindowToAnotherScale();
    void picturesAreSharp_data();
    void picturesAreSharp();
};

void HiDpiTest::gridIsDrawnAtTheScreensResolution_data() {
    QTest::addColumn<Drawing>("draw");
    QTest::addColumn<QRect>("detail");   // in the windows' own pixels
    QTest::addColumn<QColor>("placed");  // a flat colour of the drawing, which shows where it lies

    QTest::newRow("a cube's rounded corner")
        << Drawing([](QImage& grid) { DrawCube(grid, 1, 1, QString()); }) << QRect(46, 46, 12, 12)
        << kFuchsia;
    QTest::newRow("a cube's number")
        << Drawing([](QImage& grid) { DrawCube(grid, 2, 0, QStringLiteral("12")); })
        << QRect(102, 7, 20, 20) << kFuchsia;
    QTest::newRow("the welcome") << Drawing([](QImage& grid) {
        DrawWelcome(grid, QStringLiteral("Сочтилка"));
    }) << QRect(0, 0, 240, 240) << kLime;
    QTest::newRow("a verdict") << Drawing([](QImage& grid) {
        const Verdict& loss = VerdictOfWord(u"поражение");
        DrawVerdict(grid, loss, ExampleOf(loss, QStringLiteral("Аня")));
    }) << QRect(0, 0, 240, 70) << kRed;
}

void HiDpiTest::gridIsDrawnAtTheScreensResolution() {
    QFETCH(Drawing, draw);
    QFETCH(QRect, detail);
    QFETCH(QColor, placed);

    QImage sharp = MakeGridImage(kGrid, 2.0);
    QCOMPARE(sharp.size(), kGrid * 2);
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(kGrid));
    draw(sharp);
    QImage plain = MakeGridImage(kGrid);
    draw(plain);

    const QRect detailPixels(detail.topLeft() * 2, detail.size() * 2);
    QVERIFY(FineBlocks(sharp, detailPixels) > 0);
    // In the same place as on a screen that is not scaled, give or take a pixel there.
    const QRect plainExtent = Extent(plain, placed);
    const QRect sharpExtent = Extent(sharp, placed);
    QVERIFY(!plainExtent.isEmpty());
    const QRect doubled(plainExtent.topLeft() * 2, plainExtent.size() * 2);
    for (const auto& [sharpEdge, doubledEdge] : {std::pair{sharpExtent.left(), doubled.left()},
                                                 {sharpExtent.top(), doubled.top()},
                                                 {sharpExtent.right(), doubled.right()},
                                                 {sharpExtent.bottom(), doubled.bottom()}}) {
        QVERIFY2(std::abs(sharpEdge - doubledEdge) <= 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(sharpEdge).arg(doubledEdge)));
    }
}

// The screen gets the grid's own pixels, not a copy scaled down and up again.
void HiDpiTest::gridIsShownAtTheScreensResolution() {
    GridLabel label;
    label.Resize(kGrid);
    label.Draw({GridDrawing::Kind::Welcome, QStringLiteral("Сочтилка")});
    label.show();
    QCOMPARE(label.size(), kGrid);
    QCOMPARE(label.image().size(), kGrid * 2);

    const QImage shown = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), kGrid * 2);
    QVERIFY(FineBlocks(shown, shown.rect()) > 0);
    QCOMPARE(shown, label.image());
}

// A window taken to a screen of another scale shows the grid at that screen's resolution, the
// pictures on it drawn again, not scaled.
void HiDpiTest::gridFollowsItsWindowToAnotherScale() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QVERIFY2(screens.size() == 2,
             "the offscreen platform was not given tests/support/twoscales.json");
    QScreen* scaled = QGuiApplication::primaryScreen();
    QScreen* plain = screens[0] == scaled ? screens[1] : screens[0];
    QCOMPARE(plain->devicePixelRatio(), 1.0);
    const auto drawOn = [](auto& grid) {
        grid.Draw({GridDrawing::Kind::Welcome, QStringLiteral("Сочтилка")});
        grid.Draw({GridDrawing::Kind::Cube, QStringLiteral("7"), 3, 3});
    };
    struct Picture {
        QImage image;
        void Draw(const GridDrawing& drawing) {
            if (drawing.kind == GridDrawing::Kind::Welcome) {
                DrawWelcome(image, drawing.text);
            } else {
                DrawCube(image, drawing.column, drawing.row, drawing.text);
            }
        }
    };

    GridLabel label;
    label.Resize(kGrid);
    drawOn(label);
    label.show();
    QCOMPARE(label.grab().toImage().size(), kGrid * 2);
    for (const auto& [screen, ratio] : {std::pair{plain, 1.0}, std::pair{scaled, 2.0}}) {
        label.windowHandle()->setScreen(screen);
        const QImage shown = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
        Picture expected{MakeGridImage(kGrid, ratio)};
        drawOn(expected);
        QCOMPARE(label.image().devicePixelRatio(), ratio);
        QCOMPARE(label.image(), expected.image);
        QCOMPARE(shown.size(), kGrid * ratio);
        QCOMPARE(shown, label.image());
        QCOMPARE(label.size(), kGrid);
    }
}

void HiDpiTest::picturesAreSharp_data() {
    QTest::addColumn<std::function<QPixmap()>>("picture");
    QTest::addColumn<QSize>("size");

    QTest::newRow("splash") << std::function<QPixmap()>([] { return TForm1().Image1->pixmap(); })
                            << QSize(400, 300);
    QTest::newRow("help") << std::function<QPixmap()>([] {
        TForm4 window;
        const QSize shown = window.Image1->size();
        return shown == QSize(80, 100) ? window.Image1->pixmap() : QPixmap();
    }) << QSize(80, 100);
    QTest::newRow("author") << std::function<QPixmap()>([] {
        SetAuthorPicturePath(QStringLiteral(":/author.png"));
        const auto author = tFotoAutor::BuildAuthor();
        const QSize shown = author->Photo->size();
        return shown == QSize(205, 256) ? author->Photo->pixmap() : QPixmap();
    }) << QSize(205, 256);
}

// Drawn from the vector drawing at twice the size, each keeps its place and size in the window.
void HiDpiTest::picturesAreSharp() {
    QFETCH(std::function<QPixmap()>, picture);
    QFETCH(QSize, size);

    const QPixmap shown = picture();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(size));
    const QImage pixels = shown.toImage();
    QVERIFY(FineBlocks(pixels, pixels.rect()) > 0);
}

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
