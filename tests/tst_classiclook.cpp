#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/helpwindow.h"
#include "game/game.h"
#include "game/gamewindow.h"
#include "settings/settingsdialog.h"
#include "tests/support/modalwindow.h"
#include "windows/classiclook.h"
#include "windows/inputdialog.h"

namespace {

// What a dark desktop scheme hands the application.
QPalette DarkPalette() {
    QPalette palette(QColor(0xF0, 0xF0, 0xF0), QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    return palette;
}

bool IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor PixelOf(const QImage& window, const QWidget* top, const QWidget* widget, QPoint at) {
    return window.pixelColor(widget->mapTo(top, at));
}

// Texts are dark on the light windows, in black or in their own colours.
bool HasDarkText(const QImage& window, const QWidget* top, const QLabel* label) {
    const QRect area(label->mapTo(top, QPoint()), label->size());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(window.pixel(x, y)) < 100) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class ClassicLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsStayLightOnADarkDesktop_data();
    void windowsStayLightOnADarkDesktop();

private:
    QTemporaryDir dir_;
};

void ClassicLookTest::initTestCase() {
    // Under a real dark desktop theme the scheme must have reached the program; elsewhere the
    // test gives it one.
    if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME") == QStringLiteral("gtk3")) {
        QVERIFY(IsDark(QApplication::palette()));
    } else {
        QApplication::setPalette(DarkPalette());
    }
    UseClassicLook();
    QVERIFY(!IsDark(QApplication::palette()));
}

using WindowOpener = std::function<void(const std::function<void(QWidget*)>& look)>;

void ClassicLookTest::windowsStayLightOnADarkDesktop_data() {
    QTest::addColumn<WindowOpener>("open");
    QTest::newRow("game window") << WindowOpener([this](const auto& look) {
        Game game({dir_.filePath(QStringLiteral("Программа.ini")).toStdString(),
                   dir_.filePath(QStringLiteral("История.txt")).toStdString()},
                  1);
        TForm2 window(game);
        window.Timer1->stop();
        window.Edit1->show();
        window.Label4->show();
        window.show();
        look(&window);
    });
    QTest::newRow("settings dialog") << WindowOpener([](const auto& look) {
        GameSettings settings;
        TForm3 dialog(settings, [](const GameSettings&) {});
        dialog.show();
        look(&dialog);
    });
    QTest::newRow("help window") << WindowOpener([](const auto& look) {
        TForm4 window;
        window.show();
        look(&window);
    });
    QTest::newRow("name prompt") << WindowOpener([](const auto& look) {
        QTimer::singleShot(0, [&look] {
            look(QApplication::activeModalWidget());
            QApplication::activeModalWidget()->close();
        });
        AskPlayerName();
    });
}

// The window's own background and the boxes' white show wherever no control paints over them,
// and the texts keep the colours they were chosen in.
void ClassicLookTest::windowsStayLightOnADarkDesktop() {
    QFETCH(WindowOpener, open);
    const QPalette classic = ClassicPalette();
    int labels = 0;
    int boxes = 0;
    open([&](QWidget* window) {
        QVERIFY(window != nullptr);
        const QImage shown = window->grab().toImage();
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                ++labels;
                QCOMPARE(PixelOf(shown, window, label, QPoint(label->width() - 1, 0)),
                         classic.color(QPalette::Window));
                QVERIFY(label->text().isEmpty() || HasDarkText(shown, window, label));
            }
        }
        QList<QWidget*> fields;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            fields.append(box);
        }
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>()) {
            fields.append(memo->viewport());
        }
        for (const QWidget* box : fields) {
            if (box->isVisible()) {
                ++boxes;
                QCOMPARE(PixelOf(shown, window, box, QPoint(box->width() - 5, box->height() / 2)),
                         classic.color(QPalette::Base));
            }
        }
    });
    QVERIFY(labels > 0);
    QVERIFY(boxes > 0);
}

QTEST_MAIN(ClassicLookTest)
#include "tst_classiclook.moc"
