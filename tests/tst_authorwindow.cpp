#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "windows/authorwindow.h"
#include "windows/keyboardstate.h"

const QString kAuthorPicture = QStringLiteral(":/author.png");

class AuthorWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallKeyboardState(); }
    void init() {
        TheKeyboardState().Clear();
        SetAuthorPicturePath(kAuthorPicture);
    }

    // The window system may draw a frame (offscreen draws one), so the client width is whatever
    // leaves the outer width at 400, and the columns left and right follow from it.
    void layoutFollowsPicture_data() {
        QTest::addColumn<QSize>("picture");  // invalid: the program's own picture
        QTest::addColumn<QSize>("photoSize");
        QTest::addColumn<int>("buttonTop");
        QTest::addColumn<int>("textHeight");

        QTest::newRow("the author's picture") << QSize() << QSize(205, 256) << 221 << 205;
        QTest::newRow("narrow and tall") << QSize(150, 300) << QSize(150, 300) << 265 << 249;
        QTest::newRow("wide and low") << QSize(301, 100) << QSize(301, 100) << 65 << 49;
    }

    void layoutFollowsPicture() {
        QFETCH(QSize, picture);
        QFETCH(QSize, photoSize);
        QFETCH(int, buttonTop);
        QFETCH(int, textHeight);

        QTemporaryDir folder;
        if (picture.isValid()) {
            QImage image(picture, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            const QString path = folder.filePath("author.png");
            QVERIFY(image.save(path));
            SetAuthorPicturePath(path);
        }
        const std::unique_ptr<tFotoAutor> author = tFotoAutor::BuildAuthor();
        QVERIFY(author != nullptr);
        QDialog* form = author->AuthorForm;
        form->show();

        QCOMPARE(form->frameGeometry().width(), 400);
        QCOMPARE(form->height(), photoSize.height());
        QCOMPARE(form->minimumSize(), form->maximumSize());

        const QRect photo = author->Photo->geometry();
        QCOMPARE(photo.size(), photoSize);
        QCOMPARE(photo.top(), 0);
        QCOMPARE(photo.right(), form->rect().right());

        const QRect button = author->CloseButton->geometry();
        QCOMPARE(button.size(), QSize(100, 25));
        QCOMPARE(button.top(), buttonTop);
        // Twice the button's middle against the picture's left edge: the strip's middle, halved
        // whole numbers apart.
        QVERIFY2(qAbs(2 * button.left() + button.width() - photo.left()) <= 1,
                 "the button is centred left of the picture");

        const QRect text = author->AboutText->geometry();
        QCOMPARE(text.topLeft(), QPoint(8, 8));
        QCOMPARE(text.height(), textHeight);
        QCOMPARE(photo.left() - (text.right() + 1), 8);
    }

    void windowContents() {
        const std::unique_ptr<tFotoAutor> author = tFotoAutor::BuildAuthor();
        QVERIFY(author != nullptr);
        QDialog* form = author->AuthorForm;
        form->show();

        QVERIFY(!form->windowTitle().isEmpty());
        QCOMPARE(author->CloseButton->text(), QString("Исчезни!"));
        QVERIFY(!author->AboutText->text().isEmpty());
        QVERIFY(!author->Photo->pixmap().isNull());
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(
            !(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((form->frameGeometry().center() - screenCentre).manhattanLength() <= 2);
        QCOMPARE(form->frameGeometry().width(), 400);
        QCOMPARE(author->Photo->geometry().right(), form->width() - 1);
    }

    // Keys as pressed (positive) and let go (negative), sent to the window as key events.
    void closeKeys_data() {
        QTest::addColumn<QList<int>>("strokes");
        QTest::addColumn<bool>("closes");

        const int shift = Qt::Key_Shift;
        const int escape = Qt::Key_Escape;
        QTest::newRow("Escape alone") << QList<int>{escape} << false;
        QTest::newRow("Shift alone") << QList<int>{shift} << false;
        QTest::newRow("Shift, then Escape") << QList<int>{shift, escape} << true;
        QTest::newRow("Escape, then Shift") << QList<int>{escape, shift} << true;
        QTest::newRow("Escape let go before Shift") << QList<int>{escape, -escape, shift} << false;
        QTest::newRow("Shift let go before Escape") << QList<int>{shift, -shift, escape} << false;
        QTest::newRow("Shift with another key") << QList<int>{shift, Qt::Key_Q} << false;
    }

    void closeKeys() {
        QFETCH(QList<int>, strokes);
        QFETCH(bool, closes);

        const std::unique_ptr<tFotoAutor> author = tFotoAutor::BuildAuthor();
        QVERIFY(author != nullptr);
        QDialog* form = author->AuthorForm;
        form->show();
        for (int stroke : strokes) {
            const auto key = static_cast<Qt::Key>(std::abs(stroke));
            if (stroke > 0) {
                QTest::keyPress(form, key);
            } else {
                QTest::keyRelease(form, key);
            }
        }
        QVERIFY(form->isVisible());  // no key closes the window by itself
        author->PollCloseKeys();
        QCOMPARE(!form->isVisible(), closes);
    }

    void closeButtonCloses() {
        const std::unique_ptr<tFotoAutor> author = tFotoAutor::BuildAuthor();
        QVERIFY(author != nullptr);
        author->AuthorForm->show();
        author->CloseButton->click();
        QVERIFY(!author->AuthorForm->isVisible());
    }

    // The close-key timer runs during the modal showing, so Shift with Escape ends it.
    void showAuthorReturnsAfterShiftEscape() {
        QString modalTitle;
        QTimer pressKeys;
        pressKeys.setSingleShot(true);
        connect(&pressKeys, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalTitle = modal->windowTitle();
                TheKeyboardState().Press(Qt::Key_Shift);
                TheKeyboardState().Press(Qt::Key_Escape);
            }
        });
        // Only when the close keys go unnoticed: the test must end all the same.
        bool rescued = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                rescued = true;
                modal->close();
            }
        });
        pressKeys.start(0);
        rescue.start(5000);

        const std::unique_ptr<tFotoAutor> author = tFotoAutor::ShowAuthor();

        QVERIFY(author != nullptr);
        QVERIFY(!rescued);
        QCOMPARE(modalTitle, author->AuthorForm->windowTitle());
        QVERIFY(!author->AuthorForm->isVisible());
    }

    void releaseTakesWindowAndTimer() {
        std::unique_ptr<tFotoAutor> author = tFotoAutor::BuildAuthor();
        QVERIFY(author != nullptr);
        const QPointer<QDialog> form = author->AuthorForm;
        const QPointer<QLabel> photo = author->Photo;
        const QPointer<QTimer> closeTimer = author->CloseTimer;
        author.reset();
        QVERIFY(form.isNull());
        QVERIFY(photo.isNull());
        QVERIFY(closeTimer.isNull());
    }
};

QTEST_MAIN(AuthorWindowTest)
#include "tst_authorwindow.moc"
