#include "windows/maskededitaccessible.h"

#include <QFontMetrics>
#include <algorithm>

#include "windows/maskededit.h"

QString SpokenText(const tMaskedEdit* edit) {
    QString typed = edit->ReadBack();
    if (edit->IsMasked()) {
        while (typed.endsWith(u' ')) {
            typed.chop(1);
        }
    }
    if (edit->echoMode() != QLineEdit::Normal) {
        return edit->displayText().left(typed.size());
    }
    return typed;
}

namespace {

// A change of a masked edit under way, inside any other one under way.
struct ShownTextChange {
    const QObject* edit;
    QAccessible::UpdateHandler next;  // where the events went before the change
    ShownTextChange* outer;
};
ShownTextChange* changeUnderWay = nullptr;

bool IsTextEvent(QAccessible::Event type) {
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
           type == QAccessible::TextUpdated;
}

// Installed only while a change is under way.
void PassOnAllButOwnTextEvents(QAccessibleEvent* event) {
    ShownTextChange* change = changeUnderWay;
    if (event->object() == change->edit && IsTextEvent(event->type())) {
        return;
    }
    // Where it would have gone without the change: to the handler before, or to the platform.
    changeUnderWay = change->outer;
    QAccessible::installUpdateHandler(change->next);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(PassOnAllButOwnTextEvents);
    changeUnderWay = change;
}

// As the line edit tells its own changes, but of the text as spoken: only the part that changed.
void TellChange(tMaskedEdit* edit, const QString& before, const QString& after) {
    qsizetype start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start]) {
        ++start;
    }
    qsizetype end = 0;
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
        ++end;
    }
    const QString removed = before.mid(start, before.size() - start - end);
    const QString inserted = after.mid(start, after.size() - start - end);
    const int cursor = std::min(edit->cursorPosition(), int(after.size()));
    if (removed.isEmpty() && inserted.isEmpty()) {
        return;
    }
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(edit, int(start), inserted);
        event.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(edit, int(start), removed);
        event.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(edit, int(start), removed, inserted);
        event.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

void ChangeShownText(tMaskedEdit* edit, const std::function<void()>& change) {
    // Nobody listens: nothing to hold back or to tell.
    if (!QAccessible::isActive()) {
        change();
        return;
    }
    const QString before = SpokenText(edit);
    ShownTextChange underWay{edit, QAccessible::installUpdateHandler(PassOnAllButOwnTextEvents),
                             changeUnderWay};
    changeUnderWay = &underWay;
    change();
    changeUnderWay = underWay.outer;
    QAccessible::installUpdateHandler(underWay.next);
    TellChange(edit, before, SpokenText(edit));
}

MaskedEditAccessible::MaskedEditAccessible(tMaskedEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

QAccessibleInterface* MaskedEditAccessible::Create(const QString& className, QObject* object) {
    if (className == QLatin1String(tMaskedEdit::staticMetaObject.className())) {
        return new MaskedEditAccessible(static_cast<tMaskedEdit*>(object));
    }
    return nullptr;
}

tMaskedEdit* MaskedEditAccessible::edit() const {
    return static_cast<tMaskedEdit*>(widget());
}

void* MaskedEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString MaskedEditAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) {
        return SpokenText(edit());
    }
    return QAccessibleWidget::text(type);
}

QAccessible::State MaskedEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void MaskedEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex == 0 && edit()->hasSelectedText()) {
        const int count = characterCount();
        *startOffset = std::min(edit()->selectionStart(), count);
        *endOffset = std::min(edit()->selectionEnd(), count);
    }
}

int MaskedEditAccessible::selectionCount() const {
    return edit()->hasSelectedText() ? 1 : 0;
}

void MaskedEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void MaskedEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        edit()->deselect();
    }
}

void MaskedEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
}

int MaskedEditAccessible::cursorPosition() const {
    return std::min(edit()->cursorPosition(), characterCount());
}

void MaskedEditAccessible::setCursorPosition(int position) {
    edit()->setCursorPosition(position);
}

QString MaskedEditAccessible::text(int startOffset, int endOffset) const {
    return SpokenText(edit()).mid(startOffset, endOffset - startOffset);
}

int MaskedEditAccessible::characterCount() const {
    return int(SpokenText(edit()).size());
}

// Measured from the cursor, the one position the line edit tells the place of.
QRect MaskedEditAccessible::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) {
        return QRect();
    }
    const QString shown = edit()->displayText();
    const QFontMetrics metrics = edit()->fontMetrics();
    const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int left = cursor.left() + metrics.horizontalAdvance(shown.left(offset)) -
                     metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
    const QRect character(left, cursor.top(), metrics.horizontalAdvance(shown.at(offset)),
                          cursor.height());
    return QRect(edit()->mapToGlobal(character.topLeft()), character.size());
}

int MaskedEditAccessible::offsetAtPoint(const QPoint& point) const {
    for (int offset = 0; offset < characterCount(); ++offset) {
        if (characterRect(offset).contains(point)) {
            return offset;
        }
    }
    return -1;
}

void MaskedEditAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
    edit()->setCursorPosition(startIndex);
}

QString MaskedEditAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
