/*
 * Feeds key events to widgets and checks which keys the process-wide key state then reports as
 * down. InstallKeyboardState() runs once, before the first test; the state is then shared by all
 * tests, so it is cleared before each data row. Events reach the state on their way to a widget,
 * so a test sends them to a real widget and then asks IsKeyDown(). The mapping from a key and a
 * keycode to a place on the keyboard is checked apart, by direct calls to KeyAtPlace().
 */
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest>

#include "windows/keyboardstate.h"

namespace {

// One key event of a data row. A row names modifiers, scan code or auto-repeat only where they
// matter; scan code 0 means that the event carries none.
struct KeyStroke {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    quint32 scanCode = 0;
    bool autoRepeat = false;
};

KeyStroke Down(int key, quint32 scanCode = 0) {
    return {QEvent::KeyPress, key, {}, scanCode};
}
KeyStroke Up(int key, quint32 scanCode = 0) {
    return {QEvent::KeyRelease, key, {}, scanCode};
}

// Takes every key event and says so, so nothing travels further than the widget it was sent to.
class KeySink : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }
};

}  // namespace

Q_DECLARE_METATYPE(QList<KeyStroke>)

class KeyboardStateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallKeyboardState(); }
    void init() { TheKeyboardState().Clear(); }

    void followsKeyEvents_data() {
        QTest::addColumn<QList<KeyStroke>>("strokes");
        QTest::addColumn<QList<int>>("down");
        QTest::addColumn<QList<int>>("up");

        // The keypad digit is a key of its own: one press may set Key_1 or keypad1, but not both.
        const int keypad1 = KeypadKey(Qt::Key_1);
        QTest::newRow("pressed") << QList{Down(Qt::Key_A)} << QList<int>{Qt::Key_A}
                                 << QList<int>{Qt::Key_B};
        QTest::newRow("released") << QList{Down(Qt::Key_A), Up(Qt::Key_A)} << QList<int>{}
                                  << QList<int>{Qt::Key_A};
        QTest::newRow("shortcut override is a press")
            << QList{KeyStroke{QEvent::ShortcutOverride, Qt::Key_F2}} << QList<int>{Qt::Key_F2}
            << QList<int>{};
        // A poll may come between the release and the press that a repeating key sends.
        QTest::newRow("held through auto-repeat")
            << QList{Down(Qt::Key_A), KeyStroke{QEvent::KeyRelease, Qt::Key_A, {}, 0, true}}
            << QList<int>{Qt::Key_A} << QList<int>{};
        // Only the last release, the one not marked as auto-repeat, lets the key go.
        QTest::newRow("released after auto-repeat")
            << QList{Down(Qt::Key_A), KeyStroke{QEvent::KeyRelease, Qt::Key_A, {}, 0, true},
                     KeyStroke{QEvent::KeyPress, Qt::Key_A, {}, 0, true}, Up(Qt::Key_A)}
            << QList<int>{} << QList<int>{Qt::Key_A};
        QTest::newRow("keypad digit")
            << QList{KeyStroke{QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier}}
            << QList<int>{keypad1} << QList<int>{Qt::Key_1};
        QTest::newRow("main-row digit")
            << QList{Down(Qt::Key_1)} << QList<int>{Qt::Key_1} << QList<int>{keypad1};
        QTest::newRow("Shift is no part of the key")
            << QList{KeyStroke{QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier}}
            << QList<int>{Qt::Key_A} << QList<int>{};
        // Shift pressed while "1" is held makes its release say "!"; the scan code is the same.
        QTest::newRow("release named differently")
            << QList{Down(Qt::Key_1, 10), Down(Qt::Key_Shift, 50), Up(Qt::Key_Exclam, 10)}
            << QList<int>{Qt::Key_Shift} << QList<int>{Qt::Key_1, Qt::Key_Exclam};
        // The two Shift keys are told apart by scan code: releasing 50 leaves 62 held, so
        // Key_Shift counts as down until both are up.
        QTest::newRow("one of two Shift keys released")
            << QList{Down(Qt::Key_Shift, 50), Down(Qt::Key_Shift, 62), Up(Qt::Key_Shift, 50)}
            << QList<int>{Qt::Key_Shift} << QList<int>{};
        QTest::newRow("both Shift keys released")
            << QList{Down(Qt::Key_Shift, 50), Down(Qt::Key_Shift, 62), Up(Qt::Key_Shift, 62),
                     Up(Qt::Key_Shift, 50)}
            << QList<int>{} << QList<int>{Qt::Key_Shift};
    }

    void keyAtPlace_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("keycode");
        QTest::addColumn<int>("place");

        // Keycode 39 gives S for the Latin and for the Russian letter alike, so the place does not
        // depend on the layout.
        QTest::newRow("Latin letter") << int(Qt::Key_S) << 39 << int(Qt::Key_S);
        QTest::newRow("Russian letter") << 0x042B /* Ы */ << 39 << int(Qt::Key_S);
        // With keycode 0 the letter itself decides: Щ gives O, and Ё gives the back quote key.
        QTest::newRow("Russian letter, no keycode") << 0x0429 /* Щ */ << 0 << int(Qt::Key_O);
        QTest::newRow("last Russian letter") << 0x0401 /* Ё */ << 0 << int(Qt::Key_QuoteLeft);
        QTest::newRow("digit") << int(Qt::Key_3) << 12 << int(Qt::Key_3);
        QTest::newRow("digit with Shift") << int(Qt::Key_Exclam) << 10 << int(Qt::Key_1);
        QTest::newRow("zero with Shift") << int(Qt::Key_ParenRight) << 19 << int(Qt::Key_0);
        QTest::newRow("Russian digit with Shift") << 0x2116 /* № */ << 12 << int(Qt::Key_3);
        // With keycode 0 nothing tells which key typed the symbol, so "!" comes back unchanged,
        // while keycode 10 above turns it into 1.
        QTest::newRow("symbol without keycode") << int(Qt::Key_Exclam) << 0 << int(Qt::Key_Exclam);
        QTest::newRow("function key") << int(Qt::Key_F2) << 68 << int(Qt::Key_F2);
    }

    void keyAtPlace() {
        QFETCH(int, key);
        QFETCH(int, keycode);
        QFETCH(int, place);
        QCOMPARE(KeyAtPlace(key, static_cast<quint32>(keycode)), place);
    }

    void followsKeyEvents() {
        QFETCH(QList<KeyStroke>, strokes);
        QFETCH(QList<int>, down);
        QFETCH(QList<int>, up);

        KeySink target;
        for (const KeyStroke& stroke : strokes) {
            QKeyEvent event(stroke.type, stroke.key, stroke.modifiers, stroke.scanCode, 0, 0,
                            QString(), stroke.autoRepeat);
            // The filter sees the event inside sendEvent(), so the state is up to date when the
            // call returns and no event loop is needed.
            QCoreApplication::sendEvent(&target, &event);
        }
        for (int key : down) {
            QVERIFY2(IsKeyDown(key), qPrintable(QString::number(key, 16)));
        }
        for (int key : up) {
            QVERIFY2(!IsKeyDown(key), qPrintable(QString::number(key, 16)));
        }
    }

    // A key event climbs from a widget that ignores it to its parent, and a press comes after
    // its ShortcutOverride: the filter sees one keystroke several times.
    void keystrokeSeenByManyReceivers() {
        KeySink window;
        // A plain QWidget ignores key events, so each one goes on to the window and the filter
        // meets it once for each receiver.
        auto* child = new QWidget(&window);

        QTest::keyPress(child, Qt::Key_A);
        QVERIFY(IsKeyDown(Qt::Key_A));
        QTest::keyRelease(child, Qt::Key_A);
        QVERIFY(!IsKeyDown(Qt::Key_A));

        QTest::keyPress(child, Qt::Key_7, Qt::KeypadModifier);
        QVERIFY(IsKeyDown(KeypadKey(Qt::Key_7)));
        QVERIFY(!IsKeyDown(Qt::Key_7));
        QTest::keyRelease(child, Qt::Key_7, Qt::KeypadModifier);
        QVERIFY(!IsKeyDown(KeypadKey(Qt::Key_7)));
    }

    void focusChange_data() {
        QTest::addColumn<Qt::ApplicationState>("state");
        QTest::addColumn<bool>("keysKept");

        QTest::newRow("inactive") << Qt::ApplicationInactive << false;
        QTest::newRow("hidden") << Qt::ApplicationHidden << false;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << false;
        QTest::newRow("active") << Qt::ApplicationActive << true;
    }

    void focusChange() {
        QFETCH(Qt::ApplicationState, state);
        QFETCH(bool, keysKept);

        KeySink target;
        // Given ShiftModifier, QTest sends a press of Shift itself before the A, so both keys are
        // down by now.
        QTest::keyPress(&target, Qt::Key_A, Qt::ShiftModifier);
        // Emitting the signal by hand needs no real focus change, which a test could not count on.
        emit qGuiApp->applicationStateChanged(state);
        QCOMPARE(IsKeyDown(Qt::Key_A), keysKept);
        QCOMPARE(IsKeyDown(Qt::Key_Shift), keysKept);
    }
};

QTEST_MAIN(KeyboardStateTest)
#include "tst_keyboardstate.moc"
