#pragma once

#include <QLineEdit>

#include "windows/editmask.h"

// A line edit that can take an input mask (editmask.h tells what the mask characters do) and a
// password character. Under a mask the field has one cell per position and typing overwrites:
// the cursor moves by position, Backspace and Delete blank a position, and a paste fills the
// positions from the cursor on and drops what does not fit. Without a mask it is a plain line
// edit.
class tMaskedEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit tMaskedEdit(QWidget* parent = nullptr);

    // An empty mask means none. Either way the field is emptied.
    void SetEditMask(const QString& mask);
    bool IsMasked() const { return masked_; }

    // Under a mask the text goes in from the first position, as a paste would.
    void SetFieldText(const QString& text);

    // A null character shows what was typed.
    void SetPasswordCharacter(QChar character);

    // Under a mask exactly one character per position, a space for each blank position;
    // otherwise the text as typed.
    QString ReadBack() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Replaces the selection, if any, and types the text from the cursor on. Changes nothing
    // when no character of the text goes in.
    void Type(const QString& text);
    void PasteFromClipboard();
    void CutSelection();
    void BlankSelection();
    void BlankBeforeCursor();
    void BlankAtCursor();
    void Show(const QString& shown, int cursor);

    EditMask mask_;
    bool masked_ = false;
    QStyle* passwordStyle_ = nullptr;
};
