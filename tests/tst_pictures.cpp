#include <QImage>
#include <QtTest>

namespace {

// Pixels of an edge line that differ by more than a trace from the pixel just inside the picture.
double ShareUnlikeInside(const QImage& picture, QPoint start, QPoint step, QPoint inward) {
    constexpr int kTrace = 8;
    int unlike = 0;
    int count = 0;
    for (QPoint at = start; picture.rect().contains(at); at += step, ++count) {
        const QColor edge = picture.pixelColor(at);
        const QColor inside = picture.pixelColor(at + inward);
        unlike += qAbs(edge.red() - inside.red()) > kTrace ||
                          qAbs(edge.green() - inside.green()) > kTrace ||
                          qAbs(edge.blue() - inside.blue()) > kTrace
                      ? 1
                      : 0;
    }
    return count == 0 ? 1.0 : double(unlike) / count;
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void pictures_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        QTest::newRow("splash") << ":/splash.png" << QSize(400, 300);
        QTest::newRow("help") << ":/help.png" << QSize(80, 100);
        QTest::newRow("author") << ":/author.png" << QSize(205, 256);
        // The renditions for scaled screens.
        QTest::newRow("splash@2x") << ":/splash@2x.png" << QSize(800, 600);
        QTest::newRow("help@2x") << ":/help@2x.png" << QSize(160, 200);
        QTest::newRow("author@2x") << ":/author@2x.png" << QSize(410, 512);
    }

    // Opaque pictures of their drawings' size, with no line along an edge that the drawing does
    // not have: each edge looks like the pixels just inside it, but where a shape crosses it.
    void pictures() {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        const QImage picture(resource);
        QCOMPARE(picture.size(), size);
        QVERIFY(!picture.hasAlphaChannel());
        const int right = picture.width() - 1;
        const int bottom = picture.height() - 1;
        struct Edge {
            const char* name;
            QPoint start;
            QPoint step;
            QPoint inward;
        };
        for (const Edge& edge :
             {Edge{"top", {0, 0}, {1, 0}, {0, 1}}, Edge{"bottom", {0, bottom}, {1, 0}, {0, -1}},
              Edge{"left", {0, 0}, {0, 1}, {1, 0}}, Edge{"right", {right, 0}, {0, 1}, {-1, 0}}}) {
            QVERIFY2(ShareUnlikeInside(picture, edge.start, edge.step, edge.inward) < 0.05,
                     edge.name);
        }
    }
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "tst_pictures.moc"
