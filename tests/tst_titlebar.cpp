// The title bar each kind of window asks an X11 window manager for (the Motif hints).
#include <QtTest>
#include <array>
#include <cstdint>

#include "windows/titlebar.h"
#include "windows/windowhabits.h"

using Hints = std::array<std::uint32_t, 5>;
Q_DECLARE_METATYPE(Hints)
Q_DECLARE_METATYPE(WindowMenu)

class TitleBarTest : public QObject {
    Q_OBJECT

private slots:
    void motifHints_data();
    void motifHints();
};

void TitleBarTest::motifHints_data() {
    QTest::addColumn<Qt::WindowFlags>("flags");
    QTest::addColumn<WindowMenu>("menu");
    QTest::addColumn<Hints>("hints");  // flags, functions, decorations, input mode, status

    // Functions: move 4, minimise 8, maximise 16, close 32. Decorations: border 2, caption 8,
    // window menu 16, minimise box 32, maximise box 64. Resizing (2 and 4) is offered to none.
    const Qt::WindowFlags game = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowCloseButtonHint;
    QTest::newRow("game window: minimise and close, with the window menu")
        << game << WindowMenu::Offered << Hints{3, 4 | 8 | 32, 2 | 8 | 16 | 32, 0, 0};
    QTest::newRow("settings dialog and help window: close, with the window menu")
        << kFixedDialogFlags << WindowMenu::Offered << Hints{3, 4 | 32, 2 | 8 | 16, 0, 0};
    // Qt puts the window menu into the flags of every window with a close box.
    QTest::newRow("name prompt and author window: the close box alone")
        << kFixedDialogFlags << WindowMenu::None << Hints{3, 4 | 32, 2 | 8, 0, 0};
    QTest::newRow("maximise box where the flags name it")
        << (kFixedDialogFlags | Qt::WindowMaximizeButtonHint) << WindowMenu::None
        << Hints{3, 4 | 16 | 32, 2 | 8 | 64, 0, 0};
    QTest::newRow("splash: no decorations at all")
        << (Qt::Window | Qt::FramelessWindowHint) << WindowMenu::Offered << Hints{2, 0, 0, 0, 0};
}

void TitleBarTest::motifHints() {
    QFETCH(Qt::WindowFlags, flags);
    QFETCH(WindowMenu, menu);
    QFETCH(Hints, hints);
    QCOMPARE(MotifHints(flags, menu), hints);
}

QTEST_APPLESS_MAIN(TitleBarTest)
#include "tst_titlebar.moc"
