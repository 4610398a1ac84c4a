#include "windows/maskededit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>

#include "windows/maskededitaccessible.h"

namespace {

// QLineEdit draws its password character as its style tells it to.
class PasswordCharacterStyle : public QProxyStyle {
public:
    explicit PasswordCharacterStyle(QChar character)
        : QProxyStyle(QApplication::style()->name()), character_(character) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return character_.unicode();
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar character_;
};

bool TypesText(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // AltGr reaches some systems as Ctrl+Alt and still types a character.
    const bool command =
        modifiers.testFlag(Qt::MetaModifier) ||
        (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier));
    if (command || event->text().isEmpty()) {
        return false;
    }
    for (QChar character : event->text()) {
        if (!character.isPrint()) {
            return false;
        }
    }
    return true;
}

bool IsPlainBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

tMaskedEdit::tMaskedEdit(QWidget* parent) : QLineEdit(parent) {
    static const bool readable = [] {
        QAccessible::installFactory(MaskedEditAccessible::Create);
        return true;
    }();
    Q_UNUSED(readable);
}

void tMaskedEdit::SetEditMask(const QString& mask) {
    // The mask and the text change together: the text read back is the old mask's up to here.
    ChangeShownText(this, [&] {
        masked_ = !mask.isEmpty();
        mask_ = EditMask(mask);
        // A drop would insert behind the mask's back.
        setAcceptDrops(!masked_);
        setText(masked_ ? mask_.BlankText() : QString());
        setCursorPosition(0);
    });
}

void tMaskedEdit::SetFieldText(const QString& text) {
    if (!masked_) {
        setText(text);
        return;
    }
    Show(mask_.BlankText(), 0);
    Type(text);
}

void tMaskedEdit::SetPasswordCharacter(QChar character) {
    if (character.isNull()) {
        setEchoMode(Normal);
        return;
    }
    QStyle* previous = passwordStyle_;
    passwordStyle_ = new PasswordCharacterStyle(character);
    passwordStyle_->setParent(this);
    setStyle(passwordStyle_);
    delete previous;
    setEchoMode(Password);
}

QString tMaskedEdit::ReadBack() const {
    return masked_ ? mask_.ReadBack(text()) : text();
}

void tMaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Entered by Tab, or as a dialog opens, a line edit selects its text. The "_" of the blank
    // positions reach below the selection's band and are drawn in its text colour, so they would
    // vanish: an empty masked field takes the cursor at its first position instead.
    if (masked_ && ReadBack().trimmed().isEmpty()) {
        deselect();
        setCursorPosition(0);
    }
}

void tMaskedEdit::keyPressEvent(QKeyEvent* event) {
    if (!masked_) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
    } else if (event->matches(QKeySequence::Cut)) {
        CutSelection();
    } else if (event->matches(QKeySequence::Delete)) {
        BlankAtCursor();
    } else if (IsPlainBackspace(event)) {
        BlankBeforeCursor();
    } else if (TypesText(event)) {
        Type(event->text());
    } else {
        // Moving, selecting, copying and Enter are the line edit's own. Any other change it
        // would make (undo, deleting words) would break the fixed positions, so it is undone.
        const QString before = text();
        const int cursor = cursorPosition();
        ChangeShownText(this, [&] {
            QLineEdit::keyPressEvent(event);
            if (text() != before) {
                setText(before);
                setCursorPosition(cursor);
            }
        });
        return;
    }
    event->accept();
}

void tMaskedEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!masked_) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!event->commitString().isEmpty()) {
        Type(event->commitString());
    }
    event->accept();
}

void tMaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!masked_) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The line edit's own menu would edit behind the mask's back.
    const bool selection = hasSelectedText();
    QMenu menu(this);
    QAction* cut = menu.addAction(QStringLiteral("Вырезать"));
    cut->setEnabled(selection && echoMode() == Normal);
    connect(cut, &QAction::triggered, this, &tMaskedEdit::CutSelection);
    QAction* copyAction = menu.addAction(QStringLiteral("Копировать"));
    copyAction->setEnabled(selection && echoMode() == Normal);
    connect(copyAction, &QAction::triggered, this, &QLineEdit::copy);
    QAction* paste = menu.addAction(QStringLiteral("Вставить"));
    paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    connect(paste, &QAction::triggered, this, &tMaskedEdit::PasteFromClipboard);
    QAction* remove = menu.addAction(QStringLiteral("Удалить"));
    remove->setEnabled(selection);
    connect(remove, &QAction::triggered, this, &tMaskedEdit::BlankSelection);
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("Выделить всё"));
    connect(all, &QAction::triggered, this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}

void tMaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (masked_ && event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            Type(clipboard->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void tMaskedEdit::Type(const QString& text) {
    QString shown = this->text();
    int cursor = cursorPosition();
    if (hasSelectedText()) {
        cursor = selectionStart();
        mask_.Blank(shown, cursor, selectionEnd());
    }
    bool typed = false;
    for (QChar character : text) {
        const int next = mask_.Put(shown, cursor, character);
        if (next >= 0) {
            cursor = next;
            typed = true;
        }
    }
    if (typed) {
        Show(shown, cursor);
    }
}

void tMaskedEdit::PasteFromClipboard() {
    Type(QGuiApplication::clipboard()->text());
}

void tMaskedEdit::CutSelection() {
    if (!hasSelectedText() || echoMode() != Normal) {
        return;
    }
    copy();
    BlankSelection();
}

void tMaskedEdit::BlankSelection() {
    if (!hasSelectedText()) {
        return;
    }
    QString shown = text();
    const int start = selectionStart();
    mask_.Blank(shown, start, selectionEnd());
    Show(shown, start);
}

void tMaskedEdit::BlankBeforeCursor() {
    if (hasSelectedText()) {
        BlankSelection();
        return;
    }
    const int position = mask_.InputBefore(cursorPosition());
    if (position < 0) {
        return;
    }
    QString shown = text();
    mask_.Blank(shown, position, position + 1);
    Show(shown, position);
}

void tMaskedEdit::BlankAtCursor() {
    if (hasSelectedText()) {
        BlankSelection();
        return;
    }
    const int cursor = cursorPosition();
    const int position = mask_.InputFrom(cursor);
    if (position >= mask_.Length()) {
        return;
    }
    QString shown = text();
    mask_.Blank(shown, position, position + 1);
    Show(shown, cursor);
}

void tMaskedEdit::Show(const QString& shown, int cursor) {
    ChangeShownText(this, [&] {
        setText(shown);
        setCursorPosition(cursor);
    });
}
