/*
 * Turns a mask string into a list of positions and edits a field's shown text against it. The
 * constructor parses once; afterwards the mask never changes, and the text belongs to the caller,
 * who passes it to each call. That text has to start as BlankText and keep its length, since
 * positions and characters are matched by index. Put, Blank and the cursor searches all step over
 * literals the same way.
 */
#include "windows/editmask.h"

#include "windows/cp1251text.h"

namespace {

constexpr QChar kBlank = u'_';

}  // namespace

EditMask::EditMask(const QString& mask) {
    // The case in force is stored with each position as it is added: ">c<cc" gives three
    // positions, the first upper and the other two lower.
    LetterCase letterCase = LetterCase::AsTyped;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i];
        // Tested before the single "<" and ">", which would otherwise take the pair as two
        // switches and leave upper case on.
        if (m == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
            letterCase = LetterCase::AsTyped;
            ++i;
        } else if (m == u'>') {
            letterCase = LetterCase::Upper;
        } else if (m == u'<') {
            letterCase = LetterCase::Lower;
        } else if (m == u'\\' && i + 1 < mask.size()) {
            // A backslash at the very end has nothing to quote and falls through to the last
            // branch as a literal itself.
            ++i;
            positions_.push_back({Accepts::Nothing, letterCase, mask[i]});
        } else if (m == u'c' || m == u'C') {
            positions_.push_back({Accepts::Any, letterCase, {}});
        } else if (m == u'a' || m == u'A') {
            positions_.push_back({Accepts::LetterOrDigit, letterCase, {}});
        } else if (m == u'l' || m == u'L') {
            positions_.push_back({Accepts::Letter, letterCase, {}});
        } else if (m == u'0' || m == u'9') {
            positions_.push_back({Accepts::Digit, letterCase, {}});
        } else if (m == u'#') {
            positions_.push_back({Accepts::DigitOrSign, letterCase, {}});
        } else {
            positions_.push_back({Accepts::Nothing, letterCase, m});
        }
    }
}

QString EditMask::BlankText() const {
    QString shown;
    shown.reserve(Length());
    for (const Position& position : positions_) {
        shown.append(position.accepts == Accepts::Nothing ? position.literal : kBlank);
    }
    return shown;
}

// With the mask "00/00", putting "5" at 1 fills index 1 and returns 3, past the slash. Filling the
// last position returns Length(), and a further Put from there gives -1. A refusal leaves the
// shown text untouched.
int EditMask::Put(QString& shown, int at, QChar character) const {
    const int target = InputFrom(at);
    if (target >= Length()) {
        return -1;
    }
    const Position& position = positions_[static_cast<std::size_t>(target)];
    // The blank sign skips the checks, so it can clear a digit position that would refuse "_" as a
    // character.
    if (character != kBlank) {
        if (!character.isPrint() || !HasCp1251Form(character) ||
            !Takes(position.accepts, character)) {
            return -1;
        }
        character = InCase(character, position.letterCase);
    }
    shown[target] = character;
    return InputFrom(target + 1);
}

void EditMask::Blank(QString& shown, int from, int to) const {
    // InputFrom may jump past `to` or to Length(), so both are checked before writing. In "00/00"
    // the range [1, 4) blanks indexes 1 and 3 and keeps the slash.
    for (int i = InputFrom(from); i < to && i < Length(); i = InputFrom(i + 1)) {
        shown[i] = kBlank;
    }
}

int EditMask::InputBefore(int at) const {
    for (int i = at - 1; i >= 0; --i) {
        if (positions_[static_cast<std::size_t>(i)].accepts != Accepts::Nothing) {
            return i;
        }
    }
    return -1;
}

int EditMask::InputFrom(int at) const {
    int i = at;
    while (i < Length() && positions_[static_cast<std::size_t>(i)].accepts == Accepts::Nothing) {
        ++i;
    }
    return i;
}

QString EditMask::ReadBack(const QString& shown) const {
    QString text = shown;
    for (int i = 0; i < Length(); ++i) {
        // A literal "_" in the mask is left alone; only input positions turn into spaces.
        if (positions_[static_cast<std::size_t>(i)].accepts != Accepts::Nothing &&
            text[i] == kBlank) {
            text[i] = u' ';
        }
    }
    return text;
}

bool EditMask::Takes(Accepts accepts, QChar character) {
    // Digits are 0 to 9 only, while isLetter accepts letters of any script; Put has already turned
    // away those outside the code page.
    const bool digit = character >= u'0' && character <= u'9';
    switch (accepts) {
        case Accepts::Any:
            return true;
        case Accepts::LetterOrDigit:
            return digit || character.isLetter();
        case Accepts::Letter:
            return character.isLetter();
        case Accepts::Digit:
            return digit;
        case Accepts::DigitOrSign:
            return digit || character == u'+' || character == u'-';
        case Accepts::Nothing:
            return false;
    }
    return false;
}

QChar EditMask::InCase(QChar character, LetterCase letterCase) {
    QChar changed = character;
    if (letterCase == LetterCase::Upper) {
        changed = character.toUpper();
    } else if (letterCase == LetterCase::Lower) {
        changed = character.toLower();
    }
    // A few letters of the code page ("µ") have a partner outside it; those stay as typed.
    return HasCp1251Form(changed) ? changed : character;
}
