#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QDialog;
class tMaskedEdit;

// Modal input dialogs built at run time: one row per label, a field under each label, optional
// extra buttons beside the fields, and "OK" / "Отмена" at the bottom. At most one is open at a
// time.

using InputAction = std::function<void()>;

inline constexpr std::uint8_t kInputAccepted = 1;
inline constexpr std::uint8_t kInputNotAccepted = 2;

// The open input dialog and its fields in row order; none while no dialog is open.
extern QDialog* ActiveInputDialog;
extern QList<tMaskedEdit*> ActiveInputFields;
// kInputNotAccepted from the showing of a dialog until its OK is accepted.
extern std::uint8_t InputOutcome;

// Lines receives one trimmed entry per row when OK was accepted, and is left empty otherwise.
// A call made while another input dialog is open returns at once and leaves lines alone.
// A null password character means none.
void ShowInputDialog(const QString& caption, const QStringList& labelTexts,
                     const QStringList& defaultTexts, const QStringList& masks,
                     const QList<QChar>& passwordCharacters, const QStringList& buttonCaptions,
                     const QList<InputAction>& buttonHandlers, QStringList& lines);

void InputFields(const QString& caption, const QStringList& labelTexts,
                 const QStringList& defaultTexts, const QStringList& masks,
                 const QList<QChar>& passwordCharacters, QStringList& lines);

QString InputLine(const QString& caption, const QString& prompt, const QString& defaultText,
                  const QString& mask, QChar passwordCharacter);

// The player's name without surrounding spaces, or "" when the prompt was cancelled.
QString AskPlayerName();

// Without leading and trailing spaces (code 32 only).
QString TrimSpaces(const QString& text);

// A message box with one OK button and no icon; an empty caption means the application title.
void ShowNotice(const QString& caption, const QString& text);

// The actions of the open dialog's OK and "Отмена". OK closes the dialog only when some field
// reads back non-empty, and otherwise asks for the data.
void InputOkClick();
void InputCancelClick();
