/*
 * Works the settings dialog through its boxes, slider and buttons and checks what reaches the
 * game. The dialog gets a reference to the game's settings and hands applied values to a callback,
 * which passes them to Game::ApplySettings(); the settings file and the history file must then
 * agree with the values in memory. A fixture wires these together over a temporary directory.
 * Error boxes are collected in a list while a test runs, so none waits for a click. The last test
 * opens the dialog from the real game window.
 */
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "game/game.h"
#include "game/gamelayout.h"
#include "game/gamewindow.h"
#include "game/gridlabel.h"
#include "settings/gamesettings.h"
#include "settings/settingsdialog.h"
#include "tests/support/filebytes.h"
#include "tests/support/settingsfilebytes.h"
#include "windows/apptitle.h"
#include "windows/cp1251text.h"
#include "windows/errorbox.h"

namespace {

// Twenty nines exceed even an unsigned 64-bit number, so this text is refused, while 4294967304 is
// still read and cut to 32 bits.
const QString kTooLong = QStringLiteral("99999999999999999999");

// The expected history bytes are built here, apart from the code under test: CP1251 text ending in
// CR LF. Lines can be added together to expect several records.
QByteArray HistoryLine(int dlinax, int dlinay, int tim, int legko) {
    const QString text =
        QStringLiteral("   Параметры: dlinax = %1; dlinay = %2; tim = %3; legko = %4\r\n")
            .arg(dlinax)
            .arg(dlinay)
            .arg(tim)
            .arg(legko);
    return QByteArray::fromStdString(ToCp1251(text));
}

// The game as start-up makes it from the file, with the dialog on its settings.
struct Fixture {
    // The members are initialized in the order they are declared, so both paths are ready when
    // FilesHolding() uses them, and the settings file is written before the game reads it.
    explicit Fixture(const QByteArray& initialFile = QByteArray())
        : game(FilesHolding(initialFile), 1) {}

    // The game's files, the settings file holding the given bytes when there are any.
    GameFiles FilesHolding(const QByteArray& initialFile) const {
        // Without bytes no file is made, and the game starts on its defaults: 7 x 5, 5000 ms,
        // legko 3.
        if (!initialFile.isEmpty()) {
            WriteBytes(settingsPath, initialFile);
        }
        return {settingsPath.toStdString(), historyPath.toStdString()};
    }

    // Replaces the texts of the boxes without applying anything. The slider stays as it was.
    void Type(const QString& width, const QString& height, const QString& time) {
        dialog.Edit1->setText(width);
        dialog.Edit2->setText(height);
        dialog.Edit3->setText(time);
    }

    // The order of the members matters: the paths need the directory, the game needs the paths,
    // and the dialog needs the game's settings. They are destroyed in reverse, so the dialog never
    // outlives the game.
    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("Программа.ini"));
    QString historyPath = dir.filePath(QStringLiteral("История.txt"));
    Game game;
    // A reference and not a copy, so after an apply the tests read the new values here without
    // asking the game again.
    const GameSettings& settings = game.settings();
    TForm3 dialog{settings, [this](const GameSettings& applied) { game.ApplySettings(applied); }};
};

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetApplicationTitle(QStringLiteral("Сочтилка")); }

    void init() {
        errors_.clear();
        // The sink is set anew for each test and refers to this object's list, which lets a test
        // count the errors shown.
        SetErrorBoxSink([this](const QString& text) { errors_.append(text); });
    }

    // Takes the sink out again, so that nothing keeps calling into the test object.
    void cleanup() { SetErrorBoxSink({}); }

    // The difficulty comes from the settings file, the other three values from the boxes; the last
    // four columns are what must be stored after the clamping.
    void applyClampsStoresAndRecords_data() {
        QTest::addColumn<int>("legkoInFile");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("dlinax");
        QTest::addColumn<int>("dlinay");
        QTest::addColumn<int>("tim");
        QTest::addColumn<int>("legko");

        QTest::newRow("width 3 stores 5") << 3 << "3"
                                          << "5"
                                          << "5000" << 5 << 5 << 5000 << 3;
        QTest::newRow("time 500 stores 1000") << 3 << "7"
                                              << "5"
                                              << "500" << 7 << 5 << 1000 << 3;
        // A text without digits is no error: it ends up at the lower bound.
        QTest::newRow("height abc stores 5") << 3 << "7"
                                             << "abc"
                                             << "5000" << 7 << 5 << 5000 << 3;
        QTest::newRow("legko 50 in the file stores 10") << 50 << "7"
                                                        << "5"
                                                        << "5000" << 7 << 5 << 5000 << 10;
        // The slider runs from 2 to 10, so a legko outside that range in the file is moved to the
        // nearer end.
        QTest::newRow("legko 0 in the file stores 2") << 0 << "7"
                                                      << "5"
                                                      << "5000" << 7 << 5 << 5000 << 2;
        QTest::newRow("above the ranges") << 3 << "12"
                                          << "11"
                                          << "20000" << 10 << 10 << 10000 << 3;
        QTest::newRow("bounds kept") << 10 << "10"
                                     << "5"
                                     << "10000" << 10 << 5 << 10000 << 10;
        // Blanks and letters are passed over, so "1 0" gives 10 and "3 000 мс" gives 3000. The
        // minus counts: "-7" lies below the range and stores 5, where a plain 7 would have been
        // kept.
        QTest::newRow("loose digits") << 3 << "1 0"
                                      << "-7"
                                      << "3 000 мс" << 10 << 5 << 3000 << 3;
        // 4294967304 is 2^32 + 8, and its low 32 bits are 8, which is within the range and stored
        // as it is.
        QTest::newRow("low 32 bits of 2^32+8") << 3 << "4294967304"
                                               << "6"
                                               << "1000" << 8 << 6 << 1000 << 3;
        // 4294967295 is 2^32 - 1. Its low 32 bits read as a signed number are -1, so the lower
        // bound 5 is stored, not the upper one.
        QTest::newRow("low 32 bits negative") << 3 << "4294967295"
                                              << "8"
                                              << "2000" << 5 << 8 << 2000 << 3;
    }

    void applyClampsStoresAndRecords() {
        QFETCH(int, legkoInFile);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, time);
        QFETCH(int, dlinax);
        QFETCH(int, dlinay);
        QFETCH(int, tim);
        QFETCH(int, legko);

        // Only legko is in the file; the fields not named there take their defaults.
        Fixture f(QByteArray("legko=") + QByteArray::number(legkoInFile) + "\r\n");
        f.dialog.show();
        // The slider shows the clamped value before anything is applied.
        QCOMPARE(f.dialog.TrackBar1->value(), legko);
        f.Type(width, height, time);
        f.dialog.Button3->click();

        QVERIFY(errors_.isEmpty());
        QCOMPARE(f.settings.dlinax, dlinax);
        QCOMPARE(f.settings.dlinay, dlinay);
        QCOMPARE(f.settings.tim, tim);
        QCOMPARE(f.settings.legko, legko);
        QCOMPARE(ReadBytes(f.settingsPath), SettingsFileBytes(dlinax, dlinay, tim, legko));
        QCOMPARE(ReadBytes(f.historyPath), HistoryLine(dlinax, dlinay, tim, legko));
        QVERIFY(f.dialog.isVisible());
        // What was typed stays until the dialog is shown again.
        QCOMPARE(f.dialog.Edit1->text(), width);
        // The boxes are filled when the dialog is shown, so hiding and showing it replaces "3" by
        // the stored 5.
        f.dialog.hide();
        f.dialog.show();
        QCOMPARE(f.dialog.Edit1->text(), QString::number(dlinax));
        QCOMPARE(f.dialog.Edit2->text(), QString::number(dlinay));
        QCOMPARE(f.dialog.Edit3->text(), QString::number(tim));
    }

    // The texts line words up with the controls by runs of spaces; whatever face stands in for
    // the classic one, the words must land beside the controls and not under them.
    void spacedLabelsLineUpWithTheControls() {
        Fixture f;
        const TForm3& d = f.dialog;
        QCOMPARE(d.Label1->text(),
                 QStringLiteral("Размер поля (5-10):") + QString(38, u' ') + u'х');
        QCOMPARE(d.Label4->text(),
                 QStringLiteral("сложнее") + QString(65, u' ') + QStringLiteral("легче"));
        // Where a text ends, in the coordinates of the label's parent, measured with the label's
        // own font. It can be compared with a control's position directly.
        auto endOf = [](const QLabel* label, const QString& text) {
            return label->x() + QFontMetricsF(label->font()).horizontalAdvance(text);
        };
        // Without its last letter the text is the caption and the run of spaces, which must reach
        // past the first box; with the letter it must end before the second. So the "х" stands
        // between the two boxes.
        QVERIFY(endOf(d.Label1, d.Label1->text().chopped(1)) >= d.Edit1->geometry().right());
        QVERIFY(endOf(d.Label1, d.Label1->text()) <= d.Edit2->x());
        QVERIFY(endOf(d.Label2, d.Label2->text()) <= d.Edit3->x());
        // QRect::right() is one less than left plus width, hence the 1 to get the true edge.
        const qreal barEnd = d.TrackBar1->geometry().right() + 1;
        // Text widths are fractional and depend on the font, so two pixels either way are allowed.
        QVERIFY(qAbs(endOf(d.Label4, d.Label4->text()) - barEnd) <= 2);
    }

    void everyShowingShowsTheCurrentSettings() {
        Fixture f;
        f.dialog.show();
        QCOMPARE(f.dialog.Edit1->text(), QStringLiteral("7"));
        QCOMPARE(f.dialog.Edit2->text(), QStringLiteral("5"));
        QCOMPARE(f.dialog.Edit3->text(), QStringLiteral("5000"));
        QCOMPARE(f.dialog.TrackBar1->value(), 3);
        // These values are left behind by cancelling and must not come back at the next showing.
        f.Type(QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"));
        f.dialog.TrackBar1->setValue(8);
        f.dialog.Button2->click();

        // The settings change while the dialog is hidden and without its help, so it can show them
        // only by reading the settings anew each time.
        f.game.ApplySettings(GameSettings{6, 8, 7000, 4});
        f.dialog.show();
        QCOMPARE(f.dialog.Edit1->text(), QStringLiteral("6"));
        QCOMPARE(f.dialog.Edit2->text(), QStringLiteral("8"));
        QCOMPARE(f.dialog.Edit3->text(), QStringLiteral("7000"));
        QCOMPARE(f.dialog.TrackBar1->value(), 4);
    }

    void applyTwiceWritesTwoHistoryLines() {
        Fixture f;
        f.dialog.show();
        f.Type(QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("2000"));
        f.dialog.Button3->click();
        // Only the width and the slider change. The dialog stayed open, so the boxes still hold 7
        // and 2000, and the second record repeats them.
        f.dialog.Edit1->setText(QStringLiteral("9"));
        f.dialog.TrackBar1->setValue(5);
        f.dialog.Button3->click();

        // The history grows by a line at each apply, while the settings file holds just the latest
        // values.
        QCOMPARE(ReadBytes(f.historyPath), HistoryLine(6, 7, 2000, 3) + HistoryLine(9, 7, 2000, 5));
        QCOMPARE(ReadBytes(f.settingsPath), SettingsFileBytes(9, 7, 2000, 5));
    }

    void closingWithoutApplyKeepsWhatWasApplied_data() {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("Отмена") << false;
        QTest::newRow("close box") << true;
    }

    void closingWithoutApplyKeepsWhatWasApplied() {
        QFETCH(bool, byCloseBox);
        Fixture f;
        f.dialog.show();
        f.Type(QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("4000"));
        f.dialog.Button3->click();
        // Typed after the apply and never applied, so neither the settings nor the files may show
        // these values, and the history keeps its single line.
        f.Type(QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("9000"));
        f.dialog.TrackBar1->setValue(9);
        if (byCloseBox) {
            f.dialog.close();
        } else {
            f.dialog.Button2->click();
        }

        QVERIFY(!f.dialog.isVisible());
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.settings.dlinax, 8);
        QCOMPARE(f.settings.dlinay, 6);
        QCOMPARE(f.settings.tim, 4000);
        // The slider moved only after the apply, so the default 3 is what was stored.
        QCOMPARE(f.settings.legko, 3);
        QCOMPARE(ReadBytes(f.settingsPath), SettingsFileBytes(8, 6, 4000, 3));
        QCOMPARE(ReadBytes(f.historyPath), HistoryLine(8, 6, 4000, 3));
    }

    void keysAndOk_data() {
        QTest::addColumn<int>("key");  // 0: click "OK"
        QTest::addColumn<bool>("applied");
        QTest::newRow("OK clicked") << 0 << true;
        QTest::newRow("Enter in a box") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in a box") << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape in a box") << int(Qt::Key_Escape) << false;
    }

    void keysAndOk() {
        QFETCH(int, key);
        QFETCH(bool, applied);
        Fixture f;
        // Read once the game exists, so whatever start-up does to the file is not taken for the
        // dialog's doing.
        const QByteArray fileBefore = ReadBytes(f.settingsPath);
        f.dialog.show();
        f.Type(QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("3000"));
        if (key == 0) {
            f.dialog.Button1->click();
        } else {
            // The key goes to a box and not to the dialog, as when a user presses it while typing.
            QTest::keyClick(f.dialog.Edit3, Qt::Key(key));
        }

        // Applying also closes the dialog. Escape does neither: the dialog stays open, although a
        // plain QDialog would be rejected by that key.
        QCOMPARE(f.dialog.isVisible(), !applied);
        if (applied) {
            QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
            QCOMPARE(f.settings.dlinax, 9);
            QCOMPARE(f.settings.dlinay, 8);
            QCOMPARE(f.settings.tim, 3000);
            QCOMPARE(ReadBytes(f.settingsPath), SettingsFileBytes(9, 8, 3000, 3));
            QCOMPARE(ReadBytes(f.historyPath), HistoryLine(9, 8, 3000, 3));
        } else {
            QCOMPARE(f.settings.dlinax, 7);
            QCOMPARE(ReadBytes(f.settingsPath), fileBefore);
            QVERIFY(ReadBytes(f.historyPath).isEmpty());
        }
    }

    // Each of the three boxes is tried with both buttons, six rows in all.
    void numberTooLongChangesNothing_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("byOk");
        for (int box = 1; box <= 3; ++box) {
            QTest::addRow("Edit%d, Применить", box) << box << false;
            QTest::addRow("Edit%d, OK", box) << box << true;
        }
    }

    void numberTooLongChangesNothing() {
        QFETCH(int, box);
        QFETCH(bool, byOk);
        // These values differ from the defaults and from those typed below, so a reset to defaults
        // or a partial apply would show.
        Fixture f(SettingsFileBytes(6, 6, 2000, 4));
        f.dialog.show();
        f.Type(QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("3000"));
        f.dialog.TrackBar1->setValue(7);
        QLineEdit* const boxes[] = {f.dialog.Edit1, f.dialog.Edit2, f.dialog.Edit3};
        // The box numbers start at 1 and the array at 0. The other two boxes and the slider hold
        // good values, which must not be applied either.
        boxes[box - 1]->setText(kTooLong);
        (byOk ? f.dialog.Button1 : f.dialog.Button3)->click();

        // One message is shown, and even "OK" leaves the dialog open with the long number in
        // place, so the user can correct it.
        QCOMPARE(errors_.size(), 1);
        QVERIFY(f.dialog.isVisible());
        QCOMPARE(f.settings.dlinax, 6);
        QCOMPARE(f.settings.dlinay, 6);
        QCOMPARE(f.settings.tim, 2000);
        QCOMPARE(f.settings.legko, 4);
        QCOMPARE(ReadBytes(f.settingsPath), SettingsFileBytes(6, 6, 2000, 4));
        QVERIFY(ReadBytes(f.historyPath).isEmpty());
        QCOMPARE(boxes[box - 1]->text(), kTooLong);
    }

    void gameWindowTakesTheNewSizeAtOnce_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("byOk");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("10 x 10") << "10"
                                 << "10" << true << 10 << 10;
        QTest::newRow("3 x abc gives 5 x 5") << "3"
                                             << "abc" << true << 5 << 5;
        QTest::newRow("Отмена keeps 7 x 5") << "10"
                                            << "10" << false << 7 << 5;
    }

    void gameWindowTakesTheNewSizeAtOnce() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, byOk);
        QFETCH(int, columns);
        QFETCH(int, rows);
        // The expected sizes come from the same layout function the game uses. This test checks
        // that the window follows the settings, not the pixel numbers themselves.
        const GameLayout layout = ComputeLayout({columns, rows});
        QTemporaryDir dir;
        Game state({dir.filePath(QStringLiteral("Программа.ini")).toStdString(),
                    dir.filePath(QStringLiteral("История.txt")).toStdString()},
                   1);
        TForm2 game(state);
        game.SetNamePrompt([] { return QStringLiteral("Тест"); });
        TForm3 dialog(state.settings(),
                      [&state](const GameSettings& applied) { state.ApplySettings(applied); });
        game.SetDialogs(&dialog, nullptr);

        bool shownModally = false;
        // N5Click() returns only after the modal dialog is closed, so the steps are queued first
        // and run inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            shownModally = QApplication::activeModalWidget() == &dialog;
            dialog.Edit1->setText(width);
            dialog.Edit2->setText(height);
            (byOk ? dialog.Button1 : dialog.Button2)->click();
            // If the button failed to close the dialog, this ends the loop, so the test goes on to
            // its checks instead of hanging.
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
        game.N5Click();

        // The flag stays false if the queued steps did not run before N5Click() returned, so this
        // also shows that the call waited for the dialog.
        QVERIFY(shownModally);
        // The new size must be in place as soon as the call returns, with no tick or further event
        // in between.
        QCOMPARE(game.Label1->size(), layout.grid.size());
        QCOMPARE(game.clientArea()->size(), layout.clientArea);
    }

private:
    QStringList errors_;
};

QTEST_MAIN(SettingsDialogTest)
#include "tst_settingsdialog.moc"
