#pragma once

#include <QChar>
#include <QString>
#include <vector>

// An input mask for a fixed-width field. The field's shown text has one character per position
// and is edited in place; nothing ever shifts.
//
// Mask characters:
//   c C   a position that takes any character
//   a A   a position that takes a letter or a digit
//   l L   a position that takes a letter
//   0 9   a position that takes a digit
//   #     a position that takes a digit, "+" or "-"
//   >     letters typed into the positions after it become upper case
//   <     ... lower case; "<>" ends both, letters then go in as typed
//   \     the next mask character is a literal
//   any other character is a literal: shown and read back as it stands; the cursor steps over it.
// Upper- and lower-case position letters behave alike: no position has to be filled.
//
// A blank position is shown as "_", and typing "_" blanks a position. Read back, every position
// gives its character, a blank one a space. Characters without a Windows-1251 form and control
// characters go into no position, since the field's text is kept in Windows-1251.
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& mask);

    int Length() const { return static_cast<int>(positions_.size()); }
    QString BlankText() const;

    // Puts the character into the first input position at or after `at`. Gives the cursor
    // position after it (literals stepped over), or -1 when the character is refused or no input
    // position is left.
    int Put(QString& shown, int at, QChar character) const;

    // Blanks the input positions in [from, to).
    void Blank(QString& shown, int from, int to) const;

    // The last input position before `at`, or -1.
    int InputBefore(int at) const;
    // The first input position at or after `at`, or Length().
    int InputFrom(int at) const;

    QString ReadBack(const QString& shown) const;

private:
    enum class Accepts { Any, LetterOrDigit, Letter, Digit, DigitOrSign, Nothing };
    enum class LetterCase { AsTyped, Upper, Lower };

    struct Position {
        Accepts accepts;
        LetterCase letterCase;
        QChar literal;  // the shown character of a literal
    };

    static bool Takes(Accepts accepts, QChar character);
    static QChar InCase(QChar character, LetterCase letterCase);

    std::vector<Position> positions_;
};
