/*
 * Converts text between Windows-1251 bytes and QString one character at a time, through the
 * lookups of textfiles/cp1251.h.
 */
#include "windows/cp1251text.h"

#include "textfiles/cp1251.h"

QString FromCp1251(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Without the unsigned cast a byte such as 0xC0 could arrive as -64 where char is signed.
        text[static_cast<qsizetype>(i)] =
            QChar(UnicodeOfCp1251(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

std::string ToCp1251(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        // A character outside the 16-bit range is a surrogate pair: one character, one "?".
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Skips the low half, so "a", an emoji and "b" give the three bytes "a?b".
            ++i;
        }
        const int byte = Cp1251ByteOf(character.unicode());
        bytes.push_back(static_cast<char>(byte < 0 ? '?' : byte));
    }
    return bytes;
}

bool HasCp1251Form(QChar character) {
    return Cp1251ByteOf(character.unicode()) >= 0;
}
