/*
 * Converts between Windows-1251 bytes and Unicode, one character at a time, with the UTF-8
 * functions built on the two single-character ones. Both directions share one table for the bytes
 * 0x80 to 0xBF and compute the rest, so they stay inverse to each other as long as the table holds
 * no value twice.
 */
#include "textfiles/cp1251.h"

#include <array>
#include <cstdint>

namespace {

// Unicode of the bytes 0x80-0xBF; 0xC0-0xFF are "А"-"я" in order. 0x98 has no character in the
// code page and maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

}  // namespace

// Bytes below 0x80 stand for themselves. From 0xC0 the offset is constant: 0xC0 gives U+0410 and
// 0xFF gives U+044F.
char16_t UnicodeOfCp1251(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    }
    return kUpperHalf[byte - 0x80];
}

int Cp1251ByteOf(char32_t character) {
    if (character < 0x80) {
        return static_cast<int>(character);
    }
    if (character >= 0x0410 && character <= 0x044F) {
        return static_cast<int>(0xC0 + (character - 0x0410));
    }
    // The position in the table gives the byte: U+20AC sits at index 8, so it becomes 0x88.
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == character) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

// The output is cleared first, so it must not be the storage that the input views. On false it
// holds the part converted before the failure.
bool Utf8ToCp1251(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Only the shortest forms of U+0000 to U+FFFF can have a byte; anything longer, a
        // surrogate or a broken sequence has none.
        int length = 0;
        // The lead byte gives the length and the top bits, and each following byte adds six more.
        // For D0 90 the lead leaves 0x10, and shifting and adding 0x10 gives U+0410, stored as
        // byte 0xC0.
        char32_t character = 0;
        if (lead < 0x80) {
            length = 1;
            character = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            character = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            character = lead & 0x0F;
        } else {
            // Reached by a continuation byte with no lead and by leads of four-byte sequences.
            return false;
        }
        // Must come before the loop below, which would otherwise read past the end of a text cut
        // inside a character.
        if (i + static_cast<std::size_t>(length) > utf8.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            character = (character << 6) | (next & 0x3F);
        }
        // C1 81 would decode to 0x41, a value that fits in one byte, so it is refused.
        const bool overlong =
            (length == 2 && character < 0x80) || (length == 3 && character < 0x800);
        const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
        const int byte = overlong || surrogate ? -1 : Cp1251ByteOf(character);
        if (byte < 0) {
            return false;
        }
        bytes.push_back(static_cast<char>(byte));
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const char16_t character = UnicodeOfCp1251(static_cast<unsigned char>(byte));
        if (character < 0x80) {
            utf8.push_back(static_cast<char>(character));
        } else if (character < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (character >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
        } else {
            // Three bytes always suffice, since a char16_t is at most 0xFFFF. U+20AC becomes E2 82
            // AC.
            utf8.push_back(static_cast<char>(0xE0 | (character >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
        }
    }
    return utf8;
}
