/*
 * Checks the watcher that polls held keys, counts the steps of a key sequence and opens the author
 * window at its end. The progress tests use neither real time nor real input: RunTick() sets the
 * held keys and the clock, then calls PollKeys(), and Progress() reads the flags back. The tests
 * of sleeping and waking send key events through a widget instead, since those pass the key-state
 * filter. One watcher and one clock serve the whole run, so init() resets the held keys, the flags
 * and the times, but not the poll timer.
 */
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "windows/authorwindow.h"
#include "windows/clock.h"
#include "windows/errorbox.h"
#include "windows/keyboardstate.h"
#include "windows/keywatcher.h"

namespace {

constexpr DateTime kStart = 45000.25;

// DateTime counts in days, so the milliseconds become a fraction of a day; progress() turns them
// back by multiplying and rounding.
DateTime AtMs(int ms) {
    return kStart + ms / kMillisecondsPerDay;
}

// The keys that are down at one poll tick, ms after the watcher started.
struct Tick {
    int ms;
    QList<KeyCode> keys;
};

KeyCode Step(int step) {
    return SequenceKey(step);
}
// Meant for the digit steps, which begin at step 7; the keypad form of a letter step's key is used
// only to show that it does not count.
KeyCode KeypadStep(int step) {
    return KeypadKey(SequenceKey(step));
}
constexpr KeyCode kShift = Qt::Key_Shift;

// Ticks 10 ms apart from startMs, one step's key alone in each, Shift with step 0.
QList<Tick> Typed(int firstStep, int lastStep, int startMs = 100) {
    QList<Tick> ticks;
    for (int step = firstStep; step <= lastStep; ++step) {
        // Typed(0, 6) runs from 100 to 160 ms, and Typed(2, 2, 12000) is a single tick at 12000
        // ms.
        const int ms = startMs + 10 * (step - firstStep);
        ticks.append(step == 0 ? Tick{ms, {kShift, Step(0)}} : Tick{ms, {Step(step)}});
    }
    return ticks;
}

// Two steps of the sequence that share a key with other steps between them, or {-1, -1}.
std::pair<int, int> SharedKeySteps() {
    for (int later = 2; later < kSequenceLength; ++later) {
        // The bound leaves at least one step between the two: for later = 2 only earlier = 0 is
        // tried.
        for (int earlier = 0; earlier + 1 < later; ++earlier) {
            if (Step(earlier) == Step(later)) {
                return {earlier, later};
            }
        }
    }
    return {-1, -1};
}

// A key going down or up as the program takes it from the window system, through the
// application's key-state filter.
struct Keystroke {
    bool down;
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Keystroke Down(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {true, key, modifiers};
}
Keystroke Up(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {false, key, modifiers};
}

void Strike(QWidget* target, const QList<Keystroke>& strokes) {
    for (const Keystroke& stroke : strokes) {
        // With its text given, a key of any layout goes through as the keyboard sends it.
        const QString text = stroke.key < Qt::Key_Escape ? QString(QChar(stroke.key)) : QString();
        // When modifiers include Shift, QTest adds a press of Shift before the key's press and a
        // release of Shift after the key's release.
        QTest::sendKeyEvent(stroke.down ? QTest::Press : QTest::Release, target,
                            static_cast<Qt::Key>(stroke.key), text, stroke.modifiers);
    }
}

const QList<Keystroke> kFirstStepStrokes = {Down(kShift), Down(Step(0), Qt::ShiftModifier)};

}  // namespace

Q_DECLARE_METATYPE(QList<Tick>)
Q_DECLARE_METATYPE(QList<Keystroke>)

const QString kAuthorPicture = QStringLiteral(":/author.png");

class KeyWatcherTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tFotoAutor> watcher_;
    DateTime now_ = kStart;

    // Clearing first makes tick.keys the complete set of held keys, so a key held over several
    // ticks must be listed in each of them. The clock moves before the poll, which has to see the
    // tick's own time.
    void RunTick(const Tick& tick) {
        TheKeyboardState().Clear();
        for (KeyCode key : tick.keys) {
            TheKeyboardState().Press(key);
        }
        now_ = AtMs(tick.ms);
        watcher_->PollKeys();
    }

    // The number of steps reached; -1 when the set flags are no unbroken prefix.
    int Progress() const {
        // With flags 1,1,0,0 the first clear one is at index 2 and none is set after it, so the
        // result is 2; 1,0,1 gives -1.
        const auto& flags = watcher_->StepFlags;
        const auto reached = std::find(flags.begin(), flags.end(), false) - flags.begin();
        const bool prefix =
            std::none_of(flags.begin() + reached, flags.end(), [](bool f) { return f; });
        return prefix ? static_cast<int>(reached) : -1;
    }

private slots:
    void initTestCase() {
        InstallKeyboardState();
        SetAuthorPicturePath(kAuthorPicture);
        // The lambda reads now_ at each call, so a test moves the clock by assigning to it. It is
        // in place before the watcher starts.
        SetNowSource([this] { return now_; });
        watcher_.reset(tFotoAutor::StartWatcher());
        // The test calls the tick itself.
        watcher_->PollTimer->stop();
    }

    void init() {
        TheKeyboardState().Clear();
        now_ = kStart;
        // Each data row begins with no step reached and with the 5 seconds counted from kStart.
        ClearFlags(watcher_->StepFlags);
        watcher_->LastStepTime = kStart;
    }

    void cleanupTestCase() {
        // The watcher goes while the application still exists, and the clock is then freed of the
        // lambda that holds this test object.
        watcher_.reset();
        SetNowSource({});
    }

    void allFlagsSet_data() {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<bool>("expected");

        QTest::newRow("all set") << "111" << 0 << 2 << true;
        QTest::newRow("one clear inside") << "101" << 0 << 2 << false;
        QTest::newRow("clear ones outside") << "01110" << 1 << 3 << true;
        QTest::newRow("single set") << "010" << 1 << 1 << true;
        QTest::newRow("single clear") << "101" << 1 << 1 << false;
        // The bounds -5 to 1 become 0 to 1, where both flags are set; the clear flag at index 2
        // lies outside.
        QTest::newRow("lo raised to 0, set") << "110" << -5 << 1 << true;
        QTest::newRow("lo raised to 0, clear") << "011" << -1 << 2 << false;
        QTest::newRow("hi lowered, set") << "011" << 1 << 10 << true;
        QTest::newRow("hi lowered, clear") << "110" << 0 << 10 << false;
        QTest::newRow("both bounds moved, set") << "111" << INT_MIN << INT_MAX << true;
        QTest::newRow("both bounds moved, clear") << "1101" << INT_MIN << INT_MAX << false;
        // A range that holds no flags counts as all set, even though each flag in the array is
        // clear.
        QTest::newRow("hi below lo") << "000" << 2 << 1 << true;
        QTest::newRow("lo past the end") << "000" << 5 << 7 << true;
        QTest::newRow("hi below 0") << "000" << -3 << -1 << true;
        QTest::newRow("empty array") << "" << 0 << 0 << true;
    }

    void allFlagsSet() {
        QFETCH(QString, flags);
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(bool, expected);

        QList<bool> array;
        for (QChar flag : flags) {
            array.append(flag == u'1');
        }
        QCOMPARE(AllFlagsSet(array, lo, hi), expected);
    }

    void clearFlags() {
        std::array<bool, 4> flags{true, false, true, true};
        ClearFlags(flags);
        QCOMPARE(flags, (std::array<bool, 4>{}));
        // An empty span must be accepted too; there is nothing to compare afterwards.
        ClearFlags(std::span<bool>());
    }

    void progress_data() {
        QTest::addColumn<QList<Tick>>("ticks");
        QTest::addColumn<int>("reached");
        QTest::addColumn<int>("lastStepMs");

        // A lastStepMs of 0 means that LastStepTime still is kStart.
        QTest::newRow("nothing") << QList<Tick>{{100, {}}} << 0 << 0;
        QTest::newRow("step 0 without Shift") << QList<Tick>{{100, {Step(0)}}} << 0 << 0;
        QTest::newRow("Shift alone") << QList<Tick>{{100, {kShift}}} << 0 << 0;
        QTest::newRow("step 0 with Shift") << Typed(0, 0) << 1 << 100;
        QTest::newRow("letters without Shift") << Typed(0, 6) << 7 << 160;

        QList<Tick> shiftHeld = Typed(0, 6);
        for (Tick& tick : shiftHeld) {
            tick.keys.append(kShift);
        }
        QTest::newRow("letters with Shift held") << shiftHeld << 7 << 160;

        QTest::newRow("main-row digit") << Typed(0, 7) << 8 << 170;
        QTest::newRow("keypad digit")
            << Typed(0, 6) + QList<Tick>{{170, {KeypadStep(7)}}} << 8 << 170;
        // Only digits have a keypad twin that counts: the keypad form of step 1's letter neither
        // advances nor renews the time.
        QTest::newRow("keypad key of a letter step")
            << Typed(0, 0) + QList<Tick>{{110, {KeypadKey(Step(1))}}} << 1 << 100;

        QTest::newRow("key out of turn does not advance")
            << Typed(0, 0) + QList<Tick>{{110, {Step(2)}}} << 1 << 100;
        // Step 9 at 200 ms is ignored, so step 3 at 300 ms still follows step 2 and makes four
        // steps.
        QTest::newRow("key out of turn does not reset")
            << Typed(0, 2) + QList<Tick>{{200, {Step(9)}}} + Typed(3, 3, 300) << 4 << 300;
        QTest::newRow("key outside the sequence")
            << Typed(0, 1) + QList<Tick>{{200, {Qt::Key_F12}}} + Typed(2, 2, 300) << 3 << 300;
        // The count stays at 3, but the time moves from 120 to 200 ms, because a held key of a
        // reached step renews it.
        QTest::newRow("step 0 again neither resets nor advances")
            << Typed(0, 2) + QList<Tick>{{200, {kShift, Step(0)}}} << 3 << 200;

        // One poll goes on through as many consecutive steps as have their keys down, so keys
        // pressed faster than the poll rate are not lost.
        QTest::newRow("consecutive steps in one tick")
            << QList<Tick>{{100, {kShift, Step(0), Step(1), Step(2), Step(3)}}} << 4 << 100;
        // Step 2 is missing, so the poll stops after step 1 although step 3's key is down.
        QTest::newRow("held keys up to a gap")
            << QList<Tick>{{100, {kShift, Step(0), Step(1), Step(3)}}} << 2 << 100;
        QTest::newRow("letters and digits in one tick")
            << Typed(0, 5) + QList<Tick>{{200, {Step(6), Step(7), KeypadStep(8)}}} << 9 << 200;

        // Step 0 came at 100 ms, so 4999 ms have passed here and 5000 ms in the next row. The
        // limit itself already expires, and the key held at that tick is not accepted.
        QTest::newRow("just under 5 s")
            << Typed(0, 0) + QList<Tick>{{5099, {Step(1)}}} << 2 << 5099;
        QTest::newRow("5 s expire") << Typed(0, 0) + QList<Tick>{{5100, {Step(1)}}} << 0 << 100;
        // Step 3 came at 130 ms, so the tick at 5200 ms resets. Step 4 then has no predecessor,
        // and LastStepTime keeps the old 130 ms.
        QTest::newRow("begins again at step 0 after expiry")
            << Typed(0, 3) + QList<Tick>{{5200, {}}} + Typed(4, 4, 5210) << 0 << 130;
        QTest::newRow("after expiry from step 0")
            << Typed(0, 3) + QList<Tick>{{5200, {}}} + Typed(0, 1, 5210) << 2 << 5220;
        QTest::newRow("first tick 5 s after start, step 0") << Typed(0, 0, 6000) << 1 << 6000;
        // Step 0 is taken and renews the time before the expiry is judged. In the opposite order
        // the 6 seconds since kStart would keep step 1 from counting in the same tick.
        QTest::newRow("first tick 5 s after start, Shift is checked first")
            << QList<Tick>{{6000, {kShift, Step(0), Step(1)}}} << 2 << 6000;

        // From 110 ms to 12000 ms is far over the limit, but no gap between the ticks exceeds 4000
        // ms, and each renews the time.
        QTest::newRow("held key renews the time")
            << Typed(0, 1) + QList<Tick>{{4000, {Step(1)}}, {8000, {Step(1)}}} + Typed(2, 2, 12000)
            << 3 << 12000;
        QTest::newRow("held Shift and step 0 renew the time")
            << Typed(0, 1) + QList<Tick>{{4000, {kShift, Step(0)}}, {8000, {kShift, Step(0)}}} +
                   Typed(2, 2, 12000)
            << 3 << 12000;
        // Step 2's key at 4000 ms does not count as activity, so at 5100 ms the full 5000 ms since
        // step 0 have passed.
        QTest::newRow("held key of a step not reached renews nothing")
            << Typed(0, 0) + QList<Tick>{{4000, {Step(2)}}, {5100, {Step(2)}}} << 0 << 100;

        const auto [earlier, later] = SharedKeySteps();
        // The two rows exist only if the sequence repeats a key with other steps between.
        if (later >= 0) {
            // The key held at 1000 ms belongs to a reached step and to a later one. It renews the
            // time for the first but must not set the flag of the second.
            QTest::newRow("shared key waits for the steps between")
                << Typed(0, earlier) + QList<Tick>{{1000, {Step(later)}}} << earlier + 1 << 1000;
            QTest::newRow("shared key then the steps between")
                << Typed(0, later) << later + 1 << 100 + 10 * later;
        }
    }

    void progress() {
        QFETCH(QList<Tick>, ticks);
        QFETCH(int, reached);
        QFETCH(int, lastStepMs);

        for (const Tick& tick : ticks) {
            RunTick(tick);
        }
        QCOMPARE(Progress(), reached);
        // The fraction of a day is not exact in floating point, so the result is rounded to whole
        // milliseconds before comparing.
        const auto lastStep = std::llround((watcher_->LastStepTime - kStart) * kMillisecondsPerDay);
        QCOMPARE(static_cast<int>(lastStep), lastStepMs);
    }

    void wholeSequenceOpensAuthorWindow_data() {
        QTest::addColumn<QList<bool>>("onKeypad");

        QTest::newRow("main row") << QList<bool>(8, false);
        QTest::newRow("keypad") << QList<bool>(8, true);
        QTest::newRow("mixed") << QList<bool>{true, false, false, true, false, true, true, false};
    }

    void wholeSequenceOpensAuthorWindow() {
        QFETCH(QList<bool>, onKeypad);

        QList<Tick> ticks = Typed(0, kSequenceLength - 1);
        for (int digit = 0; digit < onKeypad.size(); ++digit) {
            if (onKeypad[digit]) {
                // Replaces the main-row key of a digit step; step 7 is the first digit, so entry 0
                // of the row belongs to it.
                ticks[7 + digit].keys = {KeypadStep(7 + digit)};
            }
        }
        // The last step is left out, since its poll opens the window and returns only after the
        // window has closed.
        for (int step = 0; step + 1 < kSequenceLength; ++step) {
            RunTick(ticks[step]);
            QCOMPARE(Progress(), step + 1);
        }

        // A QPointer turns null when its object is destroyed, which shows below that the dialog
        // did not outlive the poll.
        QPointer<QDialog> shown;
        bool opened = false;
        bool watcherStopped = false;
        int progressWhileShown = -1;
        QTimer closer;
        closer.setSingleShot(true);
        // Runs inside the dialog's own event loop. It only records what it sees, because a failing
        // QVERIFY in here would leave just the lambda and not the test.
        connect(&closer, &QTimer::timeout, this, [&] {
            shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            watcherStopped = !watcher_->PollTimer->isActive();
            progressWhileShown = Progress();
            opened = shown != nullptr;
            if (opened) {
                shown->findChild<QPushButton*>("CloseButton")->click();
            }
        });
        // Has to be started before the last tick, which blocks until something closes the dialog.
        closer.start(0);
        RunTick(ticks.last());

        QVERIFY(opened);
        QVERIFY2(shown.isNull(), "the window outlives its showing");
        QVERIFY(watcherStopped);
        // The flags are cleared before the window is shown, not after it closes.
        QCOMPARE(progressWhileShown, 0);
        QVERIFY(watcher_->PollTimer->isActive());
        QCOMPARE(watcher_->PollTimer->interval(), 10);
        QCOMPARE(Progress(), 0);
        // Closing the window started the timer again, and init() does not stop it for the next
        // test.
        watcher_->PollTimer->stop();
    }

    // Between keystrokes the watcher sleeps whenever no step is reached: only the first step
    // could change anything then, and its keystroke wakes it.
    void sleepsUntilFirstStep_data() {
        QTest::addColumn<QList<Keystroke>>("strokes");
        QTest::addColumn<bool>("awake");

        QTest::newRow("nothing") << QList<Keystroke>{} << false;
        QTest::newRow("Shift alone") << QList{Down(kShift)} << false;
        QTest::newRow("first key alone") << QList{Down(Step(0))} << false;
        QTest::newRow("later steps' keys with Shift")
            << QList{Down(kShift), Down(Step(1), Qt::ShiftModifier),
                     Down(Step(7), Qt::ShiftModifier)}
            << false;
        QTest::newRow("Shift, then the first key") << kFirstStepStrokes << true;
        // The order does not matter: the keystroke that completes the pair wakes the watcher.
        QTest::newRow("the first key, then Shift")
            << QList{Down(Step(0)), Down(kShift, Qt::ShiftModifier)} << true;
        QTest::newRow("the first key's place on the Russian layout")
            << QList{Down(kShift), Down(0x042B /* Ы */, Qt::ShiftModifier)} << true;
        QTest::newRow("the first key let go before Shift")
            << QList{Down(Step(0)), Up(Step(0)), Down(kShift)} << false;
    }

    void sleepsUntilFirstStep() {
        QFETCH(QList<Keystroke>, strokes);
        QFETCH(bool, awake);

        watcher_->PollTimer->start();
        RunTick({100, {}});
        QVERIFY2(!watcher_->PollTimer->isActive(), "a poll with nothing to do keeps polling");

        QWidget window;
        // The events are handled within this call and no event loop runs, so no timer poll can
        // come between the strokes and the checks.
        Strike(&window, strokes);
        QCOMPARE(watcher_->PollTimer->isActive(), awake);
        QCOMPARE(watcher_->PollTimer->interval(), 10);
    }

    // Once a step is reached the watcher polls until the 5-second reset, keys down or not.
    void pollsUntilReset() {
        QWidget window;
        RunTick({0, {}});
        Strike(&window, kFirstStepStrokes);
        QVERIFY(watcher_->PollTimer->isActive());

        now_ = AtMs(10);
        // RunTick() would clear the keys that the strokes have just put down, so the clock is set
        // and the poll called directly.
        watcher_->PollKeys();
        QCOMPARE(Progress(), 1);
        Strike(&window, {Up(Step(0), Qt::ShiftModifier), Up(kShift)});
        // Step 0 was taken at 10 ms, so 5009 ms is 4999 ms later and still within the limit; 5010
        // ms below reaches it.
        for (const int ms : {20, 2000, 5009}) {
            now_ = AtMs(ms);
            watcher_->PollKeys();
            QVERIFY2(watcher_->PollTimer->isActive(), qPrintable(QString::number(ms)));
        }
        QCOMPARE(Progress(), 1);

        now_ = AtMs(5010);
        watcher_->PollKeys();
        QCOMPARE(Progress(), 0);
        QVERIFY(!watcher_->PollTimer->isActive());

        // The sequence begins again from a sleeping watcher.
        Strike(&window, kFirstStepStrokes);
        QVERIFY(watcher_->PollTimer->isActive());
        now_ = AtMs(6000);
        watcher_->PollKeys();
        QCOMPARE(Progress(), 1);
        watcher_->PollTimer->stop();
    }

    // The author window stops the watcher: keystrokes typed in it wake nothing, and once it has
    // closed, the first poll finds nothing to do and sleeps.
    void keysInAuthorWindowWakeNothing() {
        // Starts as true so that the test also fails if no dialog turns up.
        bool woken = true;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, this, [&] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (shown != nullptr) {
                Strike(shown, kFirstStepStrokes);
                woken = watcher_->PollTimer->isActive();
                Strike(shown, {Up(Step(0), Qt::ShiftModifier), Up(kShift)});
                shown->findChild<QPushButton*>("CloseButton")->click();
            }
        });
        closer.start(0);
        for (const Tick& tick : Typed(0, kSequenceLength - 1)) {
            RunTick(tick);
        }

        QVERIFY(!woken);
        QVERIFY(watcher_->PollTimer->isActive());
        RunTick({1000, {}});
        QVERIFY(!watcher_->PollTimer->isActive());
    }

    void missingPictureStopsWatcher() {
        QStringList errors;
        SetErrorBoxSink([&](const QString& text) { errors.append(text); });
        SetAuthorPicturePath(":/no-such-picture.png");
        bool windowOpened = false;
        QTimer closer;
        closer.setSingleShot(true);
        // Only a way out: if a window did open, its modal loop would block the ticks below until
        // something closed it.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                windowOpened = true;
                window->close();
            }
        });
        closer.start(0);
        watcher_->PollTimer->start();

        for (const Tick& tick : Typed(0, kSequenceLength - 1)) {
            RunTick(tick);
        }
        // Restored before the checks, since a failing check leaves the function at once and the
        // sink refers to the local list.
        SetAuthorPicturePath(kAuthorPicture);
        SetErrorBoxSink({});

        QVERIFY(!windowOpened);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(":/no-such-picture.png"), qPrintable(errors[0]));
        QCOMPARE(Progress(), 0);
        QVERIFY(!watcher_->PollTimer->isActive());

        QWidget window;
        // These strokes wake a sleeping watcher, but not one that was stopped. Slots run in the
        // order of declaration and init() does not undo the stop, so a waking test placed after
        // this one would begin with a stopped watcher.
        Strike(&window, kFirstStepStrokes);
        QVERIFY2(!watcher_->PollTimer->isActive(), "a keystroke restarts the stopped watcher");
    }
};

QTEST_MAIN(KeyWatcherTest)
#include "tst_keywatcher.moc"
