/*
 * Takes the splash window through its whole course: hand-over to the game, fade once the game is
 * closed, and the request to end the program. The tests call the timer handlers directly instead
 * of waiting for the intervals. Timer1Timer() shows the game modally and returns after it has
 * closed, so whatever must happen during the game is queued beforehand with a zero-delay timer.
 * From then on one tick lowers the blend value by one, and reaching 0 calls the end callback,
 * which init() wires to a counter.
 */
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/filesfolder.h"
#include "app/splashwindow.h"
#include "app/startup.h"
#include "game/gamewindow.h"
#include "textfiles/textfiles.h"
#include "windows/apptitle.h"

class SplashTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void gameThenFadeThenEnd_data();
    void gameThenFadeThenEnd();
    void paintedFadeBlendsOverWhatWasBehind();
    void closingBeforeTheGameEndsTheProgram();
    void noticeBlinks();

private:
    // Shows the game and closes it again, as the player does, from the splash's first tick.
    void PlayAndCloseGame();

    // Members are destroyed in reverse order, so the windows go before the Game that game_ was
    // built on, and the folder goes last.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Game> state_;
    std::unique_ptr<TForm2> game_;
    std::unique_ptr<TForm1> splash_;
    // A count instead of a flag, so that a second request to end would show.
    int ends_ = 0;
};

void SplashTest::initTestCase() {
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    SetRetryPause([](int) {});
}

void SplashTest::init() {
    // The old windows have to go first: replacing state_ while the previous game window still
    // exists would leave that window with a destroyed Game.
    splash_.reset();
    game_.reset();
    state_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    state_ = std::make_unique<Game>(GameFilesIn(dir_->path().toStdString()), 1);
    game_ = std::make_unique<TForm2>(*state_);
    game_->Timer1->stop();  // no name prompt in these tests
    splash_ = std::make_unique<TForm1>();
    // The lambda looks game_ up when it is called, so the splash gets whichever window is current
    // then.
    splash_->SetGameWindow([this] { return game_.get(); });
    ends_ = 0;
    splash_->SetEndProgram([this] { ++ends_; });
    // Answering true sends the fade through the window's opacity; the painted fade test overrides
    // this with false.
    splash_->SetWindowSystemBlends([](QWidget*) { return true; });
}

void SplashTest::PlayAndCloseGame() {
    splash_->show();
    splash_->Timer1->start();
    // This must be queued before Timer1Timer() is called, because that call blocks in the game's
    // event loop and nothing after it runs until the game closes.
    QTimer::singleShot(0, this, [this] {
        QApplication::setActiveWindow(game_.get());
        game_->N14Click();
    });
    splash_->Timer1Timer();
}

// The ways of closing the game are passed as functions, so one test body demands the same fade and
// the same end from all three.
void SplashTest::gameThenFadeThenEnd_data() {
    QTest::addColumn<std::function<void(TForm2&)>>("closeGame");

    QTest::newRow("Выход") << std::function<void(TForm2&)>([](TForm2& game) { game.N14Click(); });
    QTest::newRow("close box") << std::function<void(TForm2&)>([](TForm2& game) { game.close(); });
    QTest::newRow("Alt+F4") << std::function<void(TForm2&)>(
        [](TForm2& game) { QTest::keyClick(&game, Qt::Key_F4, Qt::AltModifier); });
}

void SplashTest::gameThenFadeThenEnd() {
    QFETCH(std::function<void(TForm2&)>, closeGame);
    QCOMPARE(splash_->size(), QSize(400, 300));
    QCOMPARE(splash_->Timer1->interval(), 3000);
    splash_->show();
    splash_->Timer1->start();

    // The state is recorded here and verified after the call. A QVERIFY failing inside the lambda
    // would return from the lambda alone, leaving the game open and Timer1Timer() blocked.
    bool gameAloneOnScreen = false;
    QTimer::singleShot(0, this, [&] {
        gameAloneOnScreen = game_->isVisible() && !splash_->isVisible() &&
                            !splash_->Timer1->isActive() &&
                            QApplication::activeModalWidget() == game_.get();
        QApplication::setActiveWindow(game_.get());
        closeGame(*game_);
    });
    splash_->Timer1Timer();

    QVERIFY(gameAloneOnScreen);
    QVERIFY(!game_->isVisible());
    QVERIFY(splash_->isVisible());
    QVERIFY(splash_->gameShown());
    // Timer1 serves twice: 3000 ms until the hand-over, then 5 ms per fade step.
    QCOMPARE(splash_->Timer1->interval(), 5);
    QVERIFY(splash_->Timer1->isActive());
    QVERIFY(splash_->Timer2->isActive());
    // The blend value starts at 255, so one step has already been taken when the hand-over
    // returns.
    QCOMPARE(splash_->blendValue(), 254);

    // It takes 254 more ticks to go from 254 to 0. Checking the counter before each tick shows
    // that the end is requested by the last one and not earlier.
    for (int expected = 253; expected >= 0; --expected) {
        QCOMPARE(ends_, 0);
        splash_->Timer1Timer();
        QCOMPARE(splash_->blendValue(), expected);
        // Opacity is a fraction of 1, so it is scaled back and rounded: 51/255 = 0.2 gives 51
        // again.
        QCOMPARE(qRound(splash_->windowOpacity() * 255), expected);
    }
    QCOMPARE(ends_, 1);
    QVERIFY(!splash_->Timer1->isActive());
    QVERIFY(!splash_->Timer2->isActive());
    QVERIFY(!game_->isVisible());  // shown once only
}

// Where the window system cannot blend a window, the splash shows its picture blended over what
// the screen showed behind it, one step of 1/255 a tick, with the notice faded as the picture is.
void SplashTest::paintedFadeBlendsOverWhatWasBehind() {
    const QColor behindColour(20, 160, 60);
    QWidget behind(nullptr, Qt::Window | Qt::FramelessWindowHint);
    behind.setAutoFillBackground(true);
    QPalette palette = behind.palette();
    palette.setColor(QPalette::Window, behindColour);
    behind.setPalette(palette);
    // The coloured window reaches 10 pixels past the splash on each side, so each point compared
    // has a known colour behind it.
    behind.setGeometry(splash_->geometry().adjusted(-10, -10, 10, 10));
    behind.show();
    // The colour has to be on the screen before the hand-over, since the fade blends with what the
    // screen shows there.
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    splash_->SetWindowSystemBlends([](QWidget*) { return false; });
    const QImage picture =
        QImage(QStringLiteral(":/splash.png")).convertToFormat(QImage::Format_RGB32);

    PlayAndCloseGame();

    QVERIFY(splash_->isVisible());
    QCOMPARE(splash_->windowOpacity(), 1.0);  // nothing asked of the window system
    // Two of them in the notice's corners, beside its letters.
    const QList<QPoint> points{{0, 0}, {120, 40}, {399, 299}, {200, 250}, {9, 160}, {390, 160}};
    const QRect notice = splash_->Label1->geometry();
    bool noticeSeen = false;
    for (int level = 254; level >= 0; --level) {
        QCOMPARE(splash_->blendValue(), level);
        const QImage shown = splash_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const QPoint& point : points) {
            // Linear blend per channel: with a picture red of 200 over 20 at level 51, the result
            // is 20 + 180 * 51 / 255 = 56.
            const QColor expected = QColor::fromRgbF(
                behindColour.redF() +
                    (picture.pixelColor(point).redF() - behindColour.redF()) * level / 255,
                behindColour.greenF() +
                    (picture.pixelColor(point).greenF() - behindColour.greenF()) * level / 255,
                behindColour.blueF() +
                    (picture.pixelColor(point).blueF() - behindColour.blueF()) * level / 255);
            const QColor actual = shown.pixelColor(point);
            // One unit of difference per channel is allowed for rounding.
            QVERIFY2(qAbs(actual.red() - expected.red()) <= 1 &&
                         qAbs(actual.green() - expected.green()) <= 1 &&
                         qAbs(actual.blue() - expected.blue()) <= 1,
                     qPrintable(QStringLiteral("at %1/255, (%2, %3) shows %4, not %5")
                                    .arg(level)
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(actual.name(), expected.name())));
        }
        if (splash_->Label1->isVisible() && level > 200) {
            // The red notice, over a picture that is not red there, faded as the picture is.
            const QImage area = shown.copy(notice);
            // Measures how far red stands above the stronger of the other two channels. For a
            // fully red pixel at level 240 that is about 240 + 1 of red less 9 of green, or 232,
            // so it stays within the level. A notice painted at full strength over a faded picture
            // would exceed it.
            int reddest = 0;
            for (int y = 0; y < area.height(); ++y) {
                for (int x = 0; x < area.width(); ++x) {
                    const QColor colour = area.pixelColor(x, y);
                    reddest =
                        std::max(reddest, colour.red() - std::max(colour.green(), colour.blue()));
                }
            }
            QVERIFY2(reddest > 150 && reddest <= level, qPrintable(QString::number(reddest)));
            noticeSeen = true;
        }
        // The first call shows the notice and the second hides it, both after this level's checks,
        // so the notice is examined at levels 249 down to 240.
        if (level == 250 || level == 240) {
            splash_->Timer2Timer();
        }
        // No tick follows level 0: the program's end has been requested by then, and the count
        // must stay at 1.
        if (level > 0) {
            splash_->Timer1Timer();
        }
    }
    QVERIFY(noticeSeen);
    QCOMPARE(ends_, 1);
}

// Closing the splash early must stop Timer1 as well as request the end; a tick left running would
// still hand over to the game. The blend value of 255 shows that no fade began.
void SplashTest::closingBeforeTheGameEndsTheProgram() {
    splash_->show();
    splash_->Timer1->start();

    splash_->close();

    QCOMPARE(ends_, 1);
    QVERIFY(!splash_->Timer1->isActive());
    QVERIFY(!splash_->gameShown());
    QVERIFY(!game_->isVisible());
    QCOMPARE(splash_->blendValue(), 255);
}

void SplashTest::noticeBlinks() {
    splash_->show();
    QVERIFY(splash_->Label1->isHidden());
    QCOMPARE(splash_->Label1->text(), QStringLiteral("Программа закрывается..."));
    QCOMPARE(splash_->Label1->font().pixelSize(), 32);
    // 384 is the splash's width of 400 less a margin of 8 on both sides; it is also the limit for
    // the text width below.
    QCOMPARE(splash_->Label1->geometry(), QRect(8, 160, 384, 37));

    // The label starts hidden, so the first tick shows it and the states alternate from true.
    QList<bool> shown;
    for (int tick = 0; tick < 4; ++tick) {
        splash_->Timer2Timer();
        shown.append(splash_->Label1->isVisible());
        // Whole whenever it shows, whatever face stands in for the one it was made for, and as
        // high as ever.
        if (splash_->Label1->isVisible()) {
            QCOMPARE(splash_->Label1->font().pixelSize(), 32);
            QVERIFY(
                QFontMetrics(splash_->Label1->font()).horizontalAdvance(splash_->Label1->text()) <=
                384);
        }
    }

    QCOMPARE(shown, (QList<bool>{true, false, true, false}));
    QCOMPARE(splash_->Timer2->interval(), 500);
}

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
