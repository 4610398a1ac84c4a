/*
 * Drives the input dialog from inside its own modal loop. AskPlayerName, InputFields and
 * ShowInputDialog return only when the dialog has closed, so a dialog test first queues an action
 * with WhenShown and then makes the call. The action reaches the open dialog through
 * ActiveInputDialog and ActiveInputFields and copies what it sees into locals of the test. The
 * checks come after the call, because the widgets are no longer reachable then and a failed
 * QCOMPARE inside the action would leave only the lambda, not the test.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/keytyping.h"
#include "textfiles/strtointloose.h"
#include "windows/apptitle.h"
#include "windows/errorbox.h"
#include "windows/inputdialog.h"
#include "windows/maskededit.h"
#include "windows/windowfont.h"

namespace {

// Set as the application title before the tests run; it is expected on the notice and on a dialog
// opened with an empty title.
const QString kTitle = QStringLiteral("Сочтилка");
const QString kNoticeText = QStringLiteral("Пожалуйста, введите требуемые данные!");

// Runs the action on the input dialog once it is up as the modal window. A dialog the action
// leaves open is cancelled afterwards, so that a failing test cannot hang; stayedOpen tells that
// it was open.
void WhenShown(std::function<void(QDialog*)> action, bool& stayedOpen) {
    // A zero timer fires once an event loop runs, which is the loop of the dialog opened after
    // this call. The action is moved into the lambda because the parameter is gone by then;
    // stayedOpen is held by reference and must outlive the dialog call.
    QTimer::singleShot(0, [action = std::move(action), &stayedOpen] {
        // If another window is modal or no input dialog is up, the action is skipped and the
        // test's locals keep their starting values.
        if (ActiveInputDialog != nullptr &&
            ActiveInputDialog == QApplication::activeModalWidget()) {
            action(ActiveInputDialog);
        }
        // The pointer can still be set just after the action has closed the dialog, since the
        // blocking call has not returned yet; visibility tells the two cases apart.
        stayedOpen = ActiveInputDialog != nullptr && ActiveInputDialog->isVisible();
        if (stayedOpen) {
            ActiveInputDialog->reject();
        }
    });
}

// A copy of what a message box showed, because the box itself is gone when the test compares.
// shown stays false when no box came up.
struct Notice {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
};

// Dismisses a notice that comes up while the dialog is open and records what it said.
void DismissNotices(QDialog* dialog, Notice& notice) {
    // The timer belongs to the dialog, so it is dropped if the dialog is destroyed first. It has
    // to be queued before the step that may raise the notice: that step blocks in the notice's own
    // loop, and the timer fires there.
    QTimer::singleShot(0, dialog, [&notice] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no notice raised, the timer fires while the input dialog, or nothing, is modal, and
        // the record stays untouched.
        if (box == nullptr) {
            return;
        }
        notice = {true, box->windowTitle(), box->text(), box->icon(), box->buttons().size()};
        box->accept();
    });
}

// Finds a button by its whole caption and returns null when none matches. Callers use the result
// directly, so the caption must be one the dialog really has.
QPushButton* ButtonCaptioned(QDialog* dialog, const QString& caption) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            return button;
        }
    }
    return nullptr;
}

// The order matters: click() does not return while a notice is open, so the dismissal must already
// be waiting.
void ClickOk(QDialog* dialog, Notice& notice) {
    DismissNotices(dialog, notice);
    ButtonCaptioned(dialog, QStringLiteral("OK"))->click();
}

// Whatever is neither OK nor Отмена counts as an extra button, including one with an empty
// caption. The order is that of the dialog's children, which extraButtons relies on to match
// buttons with rows.
QList<QPushButton*> ExtraButtons(QDialog* dialog) {
    QList<QPushButton*> extra;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() != QStringLiteral("OK") && button->text() != QStringLiteral("Отмена")) {
            extra.append(button);
        }
    }
    return extra;
}

// The ways a user can leave the name prompt; namePromptEndings turns each into a click, a key
// press or a close() call.
enum class Ending { Ok, Cancel, CloseWindow, Enter, Escape };

}  // namespace

// Lets Ending be used as a column type in the test data. The macro has to stand at global scope,
// so it follows the unnamed namespace.
Q_DECLARE_METATYPE(Ending)

class InputDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namePromptGeometry();
    void emptyNameFieldShowsItsBlanks();
    void namePromptEndings_data();
    void namePromptEndings();
    void noticeUntilSomethingIsTyped_data();
    void noticeUntilSomethingIsTyped();
    void secondCallReturnsAtOnce();
    void rowAndButtonCounts_data();
    void rowAndButtonCounts();
    void rowsTakeTheirEntries();
    void extraButtons();
    void labelWrapping_data();
    void labelWrapping();
    void trimSpaces_data();
    void trimSpaces();
};

void InputDialogTest::initTestCase() {
    SetApplicationTitle(kTitle);
}

void InputDialogTest::namePromptGeometry() {
    QString title;
    QString prompt;
    QRect label;
    QRect field;
    QRect ok;
    QRect cancel;
    QSize client;
    bool fixedSize = false;
    Qt::WindowFlags flags;
    bool stayedOpen = false;
    WhenShown(
        [&](QDialog* dialog) {
            title = dialog->windowTitle();
            const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
            prompt = labels.value(0)->text();
            label = labels.value(0)->geometry();
            field = ActiveInputFields.value(0)->geometry();
            ok = ButtonCaptioned(dialog, QStringLiteral("OK"))->geometry();
            cancel = ButtonCaptioned(dialog, QStringLiteral("Отмена"))->geometry();
            client = dialog->size();
            // Equal minimum and maximum sizes mean the user cannot resize the dialog.
            fixedSize = dialog->minimumSize() == dialog->maximumSize();
            flags = dialog->windowFlags();
        },
        stayedOpen);
    AskPlayerName();

    QCOMPARE(title, QStringLiteral("Ввод имени"));
    QCOMPARE(prompt, QStringLiteral("В поле ввода введите Ваше имя:"));
    // Rows follow the height of the default font's text line (13 pixels give a field at (8, 29),
    // the buttons at a top of 58 and a client area 91 high).
    const int line = qCeil(QFontMetricsF(WindowFont()).height());
    QCOMPARE(label, QRect(8, 8, label.width(), line));
    // The prompt is narrower than the field, so the field's 200 pixels decide the client width: 8
    // + 200 + 8 = 216.
    QVERIFY(label.width() < 200);
    QCOMPARE(field, QRect(8, 8 + line + 8, 200, line + 8));
    // The buttons are centred with 8 pixels between them: half of 216 is 108, so OK starts at 108
    // - 4 - 75 = 29 and Отмена at 108 + 4 = 112. QRect::bottom() is the last row inside the
    // rectangle, hence the + 1 before the gap of 8.
    QCOMPARE(ok, QRect(29, field.bottom() + 1 + 8, 75, 25));
    QCOMPARE(cancel, QRect(112, ok.top(), 75, 25));
    QCOMPARE(client, QSize(216, ok.bottom() + 1 + 8));
    QVERIFY(fixedSize);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// The field opens with the cursor at its first position and no selection, which would paint the
// "_" of the blank positions in its own text colour; they stand there in dark ink, across the
// field.
void InputDialogTest::emptyNameFieldShowsItsBlanks() {
    QString shown;
    // The starting values are the opposite of what is expected, so the test fails if the action
    // never runs.
    bool selected = true;
    int cursor = -1;
    int inkedColumns = 0;
    int blanksWidth = 0;
    bool stayedOpen = false;
    WhenShown(
        [&](QDialog*) {
            tMaskedEdit* field = ActiveInputFields.value(0);
            shown = field->text();
            selected = field->hasSelectedText();
            cursor = field->cursorPosition();
            blanksWidth = field->fontMetrics().horizontalAdvance(shown);
            const QImage picture = field->grab().toImage();
            // Three pixels are cut off each side so that the field's frame is not counted as ink.
            const QRect inside = field->rect().adjusted(3, 3, -3, -3);
            for (int x = inside.left(); x <= inside.right(); ++x) {
                for (int y = inside.top(); y <= inside.bottom(); ++y) {
                    // Lightness runs from 0 to 255, and below 100 counts as dark ink. One dark
                    // pixel is enough for a column, and the break keeps it from being counted
                    // twice.
                    if (picture.pixelColor(x, y).lightness() < 100) {
                        ++inkedColumns;
                        break;
                    }
                }
            }
        },
        stayedOpen);
    AskPlayerName();

    QCOMPARE(shown, QString(18, u'_'));
    QVERIFY(!selected);
    QCOMPARE(cursor, 0);
    // Half the width is enough, which leaves room for gaps between the "_" glyphs: blanks 109 wide
    // need 54 inked columns.
    QVERIFY2(inkedColumns >= blanksWidth / 2,
             qPrintable(QStringLiteral("%1 columns inked for blanks %2 wide")
                            .arg(inkedColumns)
                            .arg(blanksWidth)));
}

// The expected names also fix the letter case: the first position is upper case and the rest
// lower, so "JOHN" gives "John" and the second word of "иван петров" stays lower.
void InputDialogTest::namePromptEndings_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stayedOpen");

    QTest::newRow("OK gives the name") << "иван петров" << Ending::Ok << "Иван петров" << false;
    QTest::newRow("Enter in the field presses OK") << "JOHN" << Ending::Enter << "John" << false;
    // Case goes by position in the field, not by word. The spaces take the first two positions, so
    // "А" is typed into the third and becomes lower case; trimming afterwards does not raise it
    // again.
    QTest::newRow("leading spaces are trimmed") << "  Аня" << Ending::Ok << "аня" << false;
    // "_" is what the field shows for a blank position, so one typed inside the name comes back as
    // a space.
    QTest::newRow("underscore inside the name")
        << "Иван_Петров" << Ending::Ok << "Иван петров" << false;
    // The name prompt accepts having nothing typed, unlike the fields without a mask in
    // noticeUntilSomethingIsTyped.
    QTest::newRow("OK on the empty field closes, no notice") << "" << Ending::Ok << "" << false;
    QTest::newRow("OK on spaces closes, no notice") << "   " << Ending::Ok << "" << false;
    QTest::newRow("Отмена") << "Аня" << Ending::Cancel << "" << false;
    QTest::newRow("close box and Alt+F4") << "Аня" << Ending::CloseWindow << "" << false;
    // Escape does not close the prompt. WhenShown then rejects it, which is why the expected name
    // is empty although "Аня" was typed.
    QTest::newRow("Escape leaves the prompt open") << "Аня" << Ending::Escape << "" << true;
}

void InputDialogTest::namePromptEndings() {
    QFETCH(QString, typed);
    QFETCH(Ending, ending);
    QFETCH(QString, name);
    QFETCH(bool, stayedOpen);

    Notice notice;
    bool wasOpen = false;
    WhenShown(
        [&](QDialog* dialog) {
            tMaskedEdit* field = ActiveInputFields.value(0);
            TypeText(field, typed);
            switch (ending) {
                case Ending::Ok:
                    ClickOk(dialog, notice);
                    break;
                case Ending::Cancel:
                    ButtonCaptioned(dialog, QStringLiteral("Отмена"))->click();
                    break;
                case Ending::CloseWindow:
                    dialog->close();
                    break;
                case Ending::Enter:
                    // No notice is expected here, but if one came up it would block the key press,
                    // so its dismissal is queued as ClickOk does.
                    DismissNotices(dialog, notice);
                    QTest::keyClick(field, Qt::Key_Return);
                    break;
                case Ending::Escape:
                    QTest::keyClick(field, Qt::Key_Escape);
                    break;
            }
        },
        wasOpen);

    // This call opens the dialog and runs the queued action, so wasOpen and notice have meaning
    // only after it.
    QCOMPARE(AskPlayerName(), name);
    QCOMPARE(wasOpen, stayedOpen);
    QVERIFY(!notice.shown);
    // Both globals must be cleared when the call returns, since a set pointer would make the next
    // call look like one made while a dialog is open.
    QCOMPARE(ActiveInputDialog, nullptr);
    QVERIFY(ActiveInputFields.isEmpty());
}

void InputDialogTest::noticeUntilSomethingIsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("noticeShown");
    QTest::addColumn<QStringList>("lines");

    // After the notice the dialog is still open and WhenShown cancels it, so no lines come back.
    QTest::newRow("nothing typed: notice, dialog stays") << "" << true << QStringList();
    // Whether something was typed is decided before trimming: two spaces pass the check and only
    // then become an empty line.
    QTest::newRow("spaces count as data") << "  " << false << QStringList{"", ""};
    // One filled field is enough. The first field stays empty and still gives its own line, so
    // positions in the result match the rows.
    QTest::newRow("empty entries are kept") << " Петров " << false << QStringList{"", "Петров"};
}

// Two fields without a mask read back empty until something is typed.
void InputDialogTest::noticeUntilSomethingIsTyped() {
    QFETCH(QString, typed);
    QFETCH(bool, noticeShown);
    QFETCH(QStringList, lines);

    Notice notice;
    bool stayedOpen = false;
    QString firstAfterNotice;
    WhenShown(
        [&](QDialog* dialog) {
            TypeText(ActiveInputFields.value(1), typed);
            ClickOk(dialog, notice);
            // Read inside the action, while the field still exists. It is compared only when the
            // notice was shown, to check that the notice leaves the entry alone.
            firstAfterNotice = ActiveInputFields.value(1)->ReadBack();
        },
        stayedOpen);
    // The old content must vanish in each case, even when the dialog ends by cancelling.
    QStringList result{"left from before"};
    InputFields(QString(), {"Имя", "Фамилия"}, {}, {}, {}, result);

    QCOMPARE(notice.shown, noticeShown);
    QCOMPARE(stayedOpen, noticeShown);
    QCOMPARE(result, lines);
    if (noticeShown) {
        QCOMPARE(notice.caption, kTitle);
        QCOMPARE(notice.text, kNoticeText);
        QCOMPARE(notice.icon, QMessageBox::NoIcon);
        QCOMPARE(notice.buttons, 1);
        QCOMPARE(firstAfterNotice, typed);
    }
}

// Calls made while the dialog is open must not open another or disturb the first. They are made
// from inside the action; if one did open a dialog, it would block there.
void InputDialogTest::secondCallReturnsAtOnce() {
    // Both starting values are markers: the name must be replaced by an empty string, while the
    // list passed to the second ShowInputDialog must keep its "keep".
    QString secondName = QStringLiteral("untouched");
    QStringList secondLines{"keep"};
    bool sameDialog = false;
    QString fieldAfter;
    Notice notice;
    bool stayedOpen = false;
    WhenShown(
        [&](QDialog* dialog) {
            TypeText(ActiveInputFields.value(0), QStringLiteral("аня"));
            secondName = AskPlayerName();
            ShowInputDialog(QString(), {"x"}, {}, {}, {}, {}, {}, secondLines);
            sameDialog = ActiveInputDialog == dialog && ActiveInputFields.size() == 1;
            fieldAfter = ActiveInputFields.value(0)->ReadBack();
            ClickOk(dialog, notice);
        },
        stayedOpen);

    QCOMPARE(AskPlayerName(), QStringLiteral("Аня"));
    QCOMPARE(secondName, QString());
    QCOMPARE(secondLines, QStringList{"keep"});
    QVERIFY(sameDialog);
    // The masked field reads back at its full length: "Аня" and 15 spaces make 18. The first
    // letter is already upper case here, before the dialog returns the name.
    QCOMPARE(fieldAfter, QStringLiteral("Аня").leftJustified(18, u' '));
}

// The rows expected are the longest of labels, defaults and masks, but at least one. Extra buttons
// are the smaller of rows and handlers: one row with two handlers shows one button, and two
// captions without a handler show none.
void InputDialogTest::rowAndButtonCounts_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("defaults");
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<int>("passwordCharacters");
    QTest::addColumn<int>("captions");
    QTest::addColumn<int>("handlers");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("extraButtons");

    QTest::newRow("no entries at all: one row")
        << QStringList() << QStringList() << QStringList() << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("three labels, one default")
        << QStringList{"a", "b", "c"} << QStringList{"x"} << QStringList() << 0 << 0 << 0 << 3 << 0;
    QTest::newRow("defaults count")
        << QStringList{"a"} << QStringList{"x", "y"} << QStringList() << 0 << 0 << 0 << 2 << 0;
    QTest::newRow("masks count") << QStringList() << QStringList() << QStringList{"c", "c", "c"}
                                 << 0 << 0 << 0 << 3 << 0;
    QTest::newRow("password characters do not count")
        << QStringList{"a"} << QStringList() << QStringList() << 3 << 0 << 0 << 1 << 0;
    QTest::newRow("one row, two handlers")
        << QStringList{"a"} << QStringList() << QStringList() << 0 << 2 << 2 << 1 << 1;
    QTest::newRow("two rows, no handlers")
        << QStringList{"a", "b"} << QStringList() << QStringList() << 0 << 2 << 0 << 2 << 0;
    // Buttons appear for handlers even when no caption is given; the two rows here get two.
    QTest::newRow("captions do not count")
        << QStringList{"a", "b"} << QStringList() << QStringList() << 0 << 0 << 2 << 2 << 2;
}

void InputDialogTest::rowAndButtonCounts() {
    QFETCH(QStringList, labels);
    QFETCH(QStringList, defaults);
    QFETCH(QStringList, masks);
    QFETCH(int, passwordCharacters);
    QFETCH(int, captions);
    QFETCH(int, handlers);
    QFETCH(int, rows);
    QFETCH(int, extraButtons);

    int fieldsSeen = -1;
    int labelsSeen = -1;
    int extraSeen = -1;
    QString title;
    bool stayedOpen = false;
    WhenShown(
        [&](QDialog* dialog) {
            fieldsSeen = static_cast<int>(ActiveInputFields.size());
            labelsSeen = static_cast<int>(dialog->findChildren<QLabel*>().size());
            extraSeen = static_cast<int>(ExtraButtons(dialog).size());
            title = dialog->windowTitle();
            // Cancels through the dialog's own handler instead of a button click; the later check
            // of stayedOpen proves that it closes the dialog.
            InputCancelClick();
        },
        stayedOpen);
    QStringList lines;
    // The numbers from the data row become lists of that length with filler entries, since only
    // the lengths matter here.
    ShowInputDialog(QString(), labels, defaults, masks, QList<QChar>(passwordCharacters, u'*'),
                    QStringList(captions, "..."), QList<InputAction>(handlers, [] {}), lines);

    QCOMPARE(fieldsSeen, rows);
    // A row has a label even when no text was given for it, so labels and fields are equal in
    // number.
    QCOMPARE(labelsSeen, rows);
    QCOMPARE(extraSeen, extraButtons);
    QCOMPARE(title, kTitle);
    QVERIFY(!stayedOpen);
    QVERIFY(lines.isEmpty());
}

// Entries go to their own rows; rows beyond a list's end start empty, without mask or password.
void InputDialogTest::rowsTakeTheirEntries() {
    QStringList labelTexts;
    QStringList shown;
    QList<bool> masked;
    Notice notice;
    bool stayedOpen = false;
    WhenShown(
        [&](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                labelTexts.append(label->text());
            }
            // The const view keeps the range loop from detaching the shared global list.
            for (tMaskedEdit* field : std::as_const(ActiveInputFields)) {
                // displayText() is what the user sees, so a password field gives its substitute
                // characters and not the entry.
                shown.append(field->displayText());
                masked.append(field->IsMasked());
            }
            ClickOk(dialog, notice);
        },
        stayedOpen);
    QStringList lines;
    // The first row combines the three lists: the mask ">cc" has two positions and raises case, so
    // "abc" is kept as "AB", and the password character shows it as "**". The second row has only
    // a default, and the third has neither default nor mask text.
    InputFields(QStringLiteral("Данные"), {"Код", "Город", "Улица"}, {"abc", "Тула"},
                {">cc", "", ""}, {u'*'}, lines);

    QCOMPARE(labelTexts, (QStringList{"Код", "Город", "Улица"}));
    QCOMPARE(shown, (QStringList{"**", "Тула", ""}));
    QCOMPARE(masked, (QList<bool>{true, false, false}));
    QCOMPARE(lines, (QStringList{"AB", "Тула", ""}));
}

void InputDialogTest::extraButtons() {
    QList<int> clicked;
    // The second handler throws after noting its click, to check that the error text reaches the
    // error box and the dialog survives.
    QList<InputAction> handlers{[&clicked] { clicked.append(0); },
                                [&clicked] {
                                    clicked.append(1);
                                    throw ConversionError("too long");
                                }};
    QStringList errors;
    // The sink collects error texts instead of letting a box wait for a user. It refers to a local
    // list, so it is removed again right after the dialog call.
    SetErrorBoxSink([&errors](const QString& text) { errors.append(text); });

    QList<QRect> fields;
    QList<QRect> buttons;
    QStringList captions;
    QRect ok;
    QRect cancel;
    int clientWidth = 0;
    QStringList tabOrder;
    bool stayedOpen = false;
    WhenShown(
        [&](QDialog* dialog) {
            for (tMaskedEdit* field : std::as_const(ActiveInputFields)) {
                fields.append(field->geometry());
            }
            const QList<QPushButton*> extra = ExtraButtons(dialog);
            for (QPushButton* button : extra) {
                buttons.append(button->geometry());
                captions.append(button->text());
            }
            ok = ButtonCaptioned(dialog, QStringLiteral("OK"))->geometry();
            cancel = ButtonCaptioned(dialog, QStringLiteral("Отмена"))->geometry();
            clientWidth = dialog->width();
            // Walks the focus through two fields, two extra buttons, OK and Отмена. The focused
            // widget is noted before Tab is pressed, so the first entry is where the dialog
            // starts; a field is noted by its index and a button by its caption.
            for (int i = 0; i < 6; ++i) {
                QWidget* focus = dialog->focusWidget();
                auto* button = qobject_cast<QPushButton*>(focus);
                tabOrder.append(button != nullptr ? button->text()
                                                  : QString::number(ActiveInputFields.indexOf(
                                                        qobject_cast<tMaskedEdit*>(focus))));
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            for (QPushButton* button : extra) {
                button->click();
            }
        },
        stayedOpen);
    QStringList lines;
    // There is one caption for two handlers, so the second button is expected with an empty
    // caption.
    ShowInputDialog(QString(), {"Файл", "Папка"}, {}, {}, {}, {"Обзор..."}, handlers, lines);
    SetErrorBoxSink({});

    QCOMPARE(fields.size(), 2);
    QCOMPARE(buttons.size(), 2);
    for (int k = 0; k < 2; ++k) {
        // Each extra button stands 8 pixels to the right of its own row's field and starts 4
        // pixels above it.
        QCOMPARE(buttons[k], QRect(fields[k].right() + 1 + 8, fields[k].top() - 4, 75, 25));
    }
    QCOMPARE(captions, (QStringList{"Обзор...", ""}));
    QCOMPARE(fields[0].width(), 200);
    // The total is 299: a field from 8 to 208, a gap of 8, a button from 216 to 291 and a margin
    // of 8. Half of that, rounded down, is 149, which puts OK at 70 and Отмена at 153.
    QCOMPARE(clientWidth, 200 + 16 + 75 - 8 + 16);
    QCOMPARE(ok.left(), clientWidth / 2 - 75 - 4);
    QCOMPARE(cancel.left(), clientWidth / 2 + 4);
    QCOMPARE(ok.top(), fields[1].bottom() + 1 + 8);

    QCOMPARE(tabOrder, (QStringList{"0", "1", "Обзор...", "", "OK", "Отмена"}));
    QCOMPARE(clicked, (QList<int>{0, 1}));
    QCOMPARE(errors, QStringList{"too long"});
    // Neither the clicks nor the exception close the dialog. WhenShown cancels it, so no lines are
    // returned.
    QVERIFY(stayedOpen);
    QVERIFY(lines.isEmpty());
}

// Text wraps at 700 pixels, but only between words. A single longer word stays on one line and
// widens the dialog instead.
void InputDialogTest::labelWrapping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<bool>("wordWiderThanWrap");

    QTest::newRow("sixty words wrap") << QStringLiteral("слово ").repeated(60) << true << false;
    QTest::newRow("one word wider than 700") << QString(200, u'W') << false << true;
    QTest::newRow("an empty text takes one line") << QString() << false << false;
    QTest::newRow("CR breaks the line") << QStringLiteral("первая\rвторая") << true << false;
}

void InputDialogTest::labelWrapping() {
    QFETCH(QString, text);
    QFETCH(bool, multiLine);
    QFETCH(bool, wordWiderThanWrap);

    QRect firstLabel;
    QRect firstField;
    QRect secondLabel;
    int clientWidth = 0;
    int lineHeight = 0;
    bool stayedOpen = false;
    WhenShown(
        [&](QDialog* dialog) {
            const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
            firstLabel = labels.value(0)->geometry();
            secondLabel = labels.value(1)->geometry();
            firstField = ActiveInputFields.value(0)->geometry();
            clientWidth = dialog->width();
            // The height is taken from the dialog's own font and compared with WindowFont() below,
            // so the line counts rest on the font really in use.
            lineHeight = qCeil(QFontMetricsF(dialog->font()).height());
        },
        stayedOpen);
    QStringList lines;
    InputFields(QString(), {text, "второй"}, {}, {}, {}, lines);

    QCOMPARE(lineHeight, qCeil(QFontMetricsF(WindowFont()).height()));
    if (multiLine) {
        QVERIFY(firstLabel.height() >= 2 * lineHeight);
    } else {
        QCOMPARE(firstLabel.height(), lineHeight);
    }
    // Rows are stacked from the real label height: a wrapped label pushes its field, and the next
    // row, further down.
    QCOMPARE(firstField.top(), firstLabel.bottom() + 1 + 8);
    QCOMPARE(secondLabel.top(), firstField.bottom() + 1 + 8);
    if (wordWiderThanWrap) {
        QVERIFY(firstLabel.width() > 700);
        QCOMPARE(clientWidth, firstLabel.width() + 16);
    } else {
        QVERIFY(firstLabel.width() <= 700);
        // 716 is the wrap width of 700 and the two side margins of 8.
        QVERIFY(clientWidth <= 716);
        // The wider of label and minimum field decides: an empty label leaves 200 + 16 = 216.
        QCOMPARE(clientWidth, std::max(firstLabel.width(), 200) + 16);
    }
    // The field stretches with the dialog, so under a long label it is as wide as the space
    // between the margins.
    QCOMPARE(firstField.width(), clientWidth - 16);
}

void InputDialogTest::trimSpaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces only") << "    "
                                 << "";
    QTest::newRow("inner spaces stay") << "  Иван  Петров "
                                       << "Иван  Петров";
    // Only the plain space is removed, and only at the ends. QString::trimmed() would also take
    // the tabs here and the no-break space in the next row, so it cannot replace TrimSpaces.
    QTest::newRow("tabs are not spaces") << "\t a \t"
                                         << "\t a \t";
    QTest::newRow("no-break space stays") << " a\u00a0"
                                          << "a\u00a0";
}

void InputDialogTest::trimSpaces() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimSpaces(text), trimmed);
}

// These tests create widgets and so need the main function that sets up a QApplication.
QTEST_MAIN(InputDialogTest)
#include "tst_inputdialog.moc"
