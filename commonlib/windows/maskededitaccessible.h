#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <functional>

class tMaskedEdit;

// The characters typed, as a screen reader hears them (see MaskedEditAccessible).
QString SpokenText(const tMaskedEdit* edit);

// The line edit tells screen readers of every change of the characters it shows, the "_" of the
// blank positions among them. A masked edit makes its changes through this: the line edit's own
// text events during the change go nowhere (its other events, the cursor's, go on as ever), and
// the change is told afterwards as the spoken text reads, from what it read before.
void ChangeShownText(tMaskedEdit* edit, const std::function<void()>& change);

// What a screen reader gets of a masked edit: the characters typed, as the field reads them back,
// without the "_" that show its blank positions at the end; a hidden text as as many password
// characters. Offsets are the field's own positions, since one character stands in each.
class MaskedEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MaskedEditAccessible(tMaskedEdit* edit);

    // For QAccessible::installFactory.
    static QAccessibleInterface* Create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    tMaskedEdit* edit() const;
};
