#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "tests/support/keytyping.h"
#include "windows/maskededit.h"

namespace {

const QString kNameMask = QStringLiteral(">c<ccccccccccccccccc");
constexpr int kNameLength = 18;

QString Padded(const QString& name) {
    return name.leftJustified(kNameLength, u' ');
}

enum class Route { Typed, Pasted, Preset };

void Enter(tMaskedEdit& edit, Route route, const QString& text) {
    switch (route) {
        case Route::Typed:
            TypeText(&edit, text);
            break;
        case Route::Pasted:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Route::Preset:
            edit.SetFieldText(text);
            break;
    }
}

}  // namespace

class MaskedEditTest : public QObject {
    Q_OBJECT

private slots:
    void emptyNameField();
    void input_data();
    void input();
    void editing_data();
    void editing();
    void passwordCharacter_data();
    void passwordCharacter();
    void contextMenuPasteKeepsTheMask();
};

void MaskedEditTest::emptyNameField() {
    tMaskedEdit edit;
    edit.SetEditMask(kNameMask);
    QCOMPARE(edit.displayText(), QString(kNameLength, u'_'));
    QCOMPARE(edit.ReadBack(), QString(kNameLength, u' '));
}

void MaskedEditTest::input_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("first letter capital, the rest small")
        << kNameMask << "иван петров" << Padded("Иван петров");
    QTest::newRow("Latin letters alike") << kNameMask << "JOHN" << Padded("John");
    QTest::newRow("digits and spaces unchanged") << kNameMask << "7 гномов" << Padded("7 гномов");
    QTest::newRow("a letter in position 3 is small") << kNameMask << "  Аня" << Padded("  аня");
    QTest::newRow("underscore reads back as a space")
        << kNameMask << "Иван_Петров" << Padded("Иван петров");
    QTest::newRow("letters outside А-я") << kNameMask << "ёЛКА ЇЖАК" << Padded("Ёлка їжак");
    QTest::newRow("a 19th character is refused") << kNameMask << "абвгдеёжзийклмнопрст"
                                                 << "Абвгдеёжзийклмнопр";
    QTest::newRow("no Windows-1251 form, not taken") << kNameMask << "Zoë 日本" << Padded("Zo ");
    QTest::newRow("a capital outside the code page stays small")
        << kNameMask << "µx" << Padded("µx");
    QTest::newRow("control characters are not taken") << kNameMask << "a\tb\nc" << Padded("Abc");
    QTest::newRow("digit positions skip the literal") << QStringLiteral("99.99") << "1a234"
                                                      << "12.34";
    QTest::newRow("digit positions left blank") << QStringLiteral("99.99") << "7"
                                                << "7 .  ";
    QTest::newRow("sign position") << QStringLiteral("#99") << "-5"
                                   << "-5 ";
    QTest::newRow("letter positions") << QStringLiteral(">LL") << "a1b"
                                      << "AB";
    QTest::newRow("letter-or-digit positions") << QStringLiteral("aa") << "-1x"
                                               << "1x";
    QTest::newRow("escaped literal") << QStringLiteral("\\cc") << "x"
                                     << "cx";
    QTest::newRow("<> ends the case change") << QStringLiteral(">c<>c") << "ab"
                                             << "Ab";
    QTest::newRow("no mask reads back as typed") << QString() << "  Иван_ петров  "
                                                 << "  Иван_ петров  ";
}

// Typing, pasting and presetting put the same characters into the same positions.
void MaskedEditTest::input() {
    QFETCH(QString, mask);
    QFETCH(QString, input);
    QFETCH(QString, readBack);

    for (Route route : {Route::Typed, Route::Pasted, Route::Preset}) {
        tMaskedEdit edit;
        edit.SetEditMask(mask);
        Enter(edit, route, input);
        QCOMPARE(edit.ReadBack(), readBack);
    }
}

void MaskedEditTest::editing_data() {
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<int>("cursor");

    QTestEventList backspace;
    backspace.addKeyClicks("abc");
    backspace.addKeyClick(Qt::Key_Left);
    backspace.addKeyClick(Qt::Key_Left);
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("Backspace blanks the position before the cursor")
        << backspace << QString() << Padded(" bc") << 0;

    QTestEventList retype = backspace;
    retype.addKeyClicks("x");
    QTest::newRow("a blanked first position is capital again")
        << retype << QString() << Padded("Xbc") << 1;

    QTestEventList backspaceAtStart;
    backspaceAtStart.addKeyClicks("ab");
    backspaceAtStart.addKeyClick(Qt::Key_Home);
    backspaceAtStart.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("Backspace at the start does nothing")
        << backspaceAtStart << QString() << Padded("Ab") << 0;

    QTestEventList del;
    del.addKeyClicks("abc");
    del.addKeyClick(Qt::Key_Home);
    del.addKeyClick(Qt::Key_Right);
    del.addKeyClick(Qt::Key_Delete);
    QTest::newRow("Delete blanks the position at the cursor, nothing shifts")
        << del << QString() << Padded("A c") << 1;

    QTestEventList overwrite;
    overwrite.addKeyClicks("abcd");
    overwrite.addKeyClick(Qt::Key_Home);
    overwrite.addKeyClick(Qt::Key_Right);
    overwrite.addKeyClicks("xy");
    QTest::newRow("typing overwrites") << overwrite << QString() << Padded("Axyd") << 3;

    QTestEventList selection;
    selection.addKeyClicks("abcd");
    selection.addKeyClick(Qt::Key_Home);
    selection.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    selection.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    selection.addKeyClicks("x");
    QTest::newRow("typing over a selection blanks it first")
        << selection << QString() << Padded("X cd") << 1;

    QTestEventList selectAllDelete;
    selectAllDelete.addKeyClicks("abcd");
    selectAllDelete.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    selectAllDelete.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("Backspace on a selection blanks it")
        << selectAllDelete << QString() << Padded("") << 0;

    QTestEventList deleteWord;
    deleteWord.addKeyClicks("ab cd");
    deleteWord.addKeyClick(Qt::Key_Backspace, Qt::ControlModifier);
    QTest::newRow("deleting a word would shift positions: refused")
        << deleteWord << QString() << Padded("Ab cd") << 5;

    QTestEventList pasteInMiddle;
    pasteInMiddle.addKeyClicks("ivan ");
    pasteInMiddle.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("a paste fills from the cursor and drops what does not fit")
        << pasteInMiddle << QStringLiteral("ПЕТРОВ-ВОДКИН ВЕЛИКИЙ") << "Ivan петров-водкин"
        << kNameLength;

    QTestEventList pasteNothingUsable;
    pasteNothingUsable.addKeyClicks("ab");
    pasteNothingUsable.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    pasteNothingUsable.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("a paste of nothing usable keeps the selection's text")
        << pasteNothingUsable << QStringLiteral("日本") << Padded("Ab") << kNameLength;

    QTestEventList cut;
    cut.addKeyClicks("abc");
    cut.addKeyClick(Qt::Key_Home);
    cut.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    cut.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    cut.addKeyClick(Qt::Key_Right);
    cut.addKeyClick(Qt::Key_Right);
    cut.addKeyClick(Qt::Key_Right);
    cut.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("cut blanks, its text pastes back in the case of its new place")
        << cut << QString() << Padded(" bca") << 4;
}

void MaskedEditTest::editing() {
    QFETCH(QTestEventList, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, readBack);
    QFETCH(int, cursor);

    QGuiApplication::clipboard()->setText(clipboard);
    tMaskedEdit edit;
    edit.SetEditMask(kNameMask);
    keys.simulate(&edit);
    QCOMPARE(edit.ReadBack(), readBack);
    QCOMPARE(edit.text().size(), kNameLength);
    QCOMPARE(edit.cursorPosition(), cursor);
}

void MaskedEditTest::passwordCharacter_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("no mask") << QString() << "секрет"
                             << "секрет";
    QTest::newRow("name mask") << kNameMask << "секрет" << Padded("Секрет");
}

void MaskedEditTest::passwordCharacter() {
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, readBack);

    tMaskedEdit edit;
    edit.SetPasswordCharacter(u'#');
    edit.SetEditMask(mask);
    TypeText(&edit, typed);
    QCOMPARE(edit.ReadBack(), readBack);
    QCOMPARE(edit.displayText(), QString(edit.text().size(), u'#'));
}

void MaskedEditTest::contextMenuPasteKeepsTheMask() {
    QGuiApplication::clipboard()->setText(QStringLiteral("ANNA MARIA"));
    tMaskedEdit edit;
    edit.SetEditMask(kNameMask);
    bool pasted = false;
    QTimer::singleShot(0, [&pasted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Вставить")) {
                action->trigger();
                pasted = true;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&edit, &event);
    QVERIFY(pasted);
    QCOMPARE(edit.ReadBack(), Padded("Anna maria"));
}

QTEST_MAIN(MaskedEditTest)
#include "tst_maskededit.moc"
