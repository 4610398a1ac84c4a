#include "history/playername.h"

#include <array>

#include "textfiles/cp1251.h"

namespace {

char32_t LowerOf(char32_t character) {
    if ((character >= U'A' && character <= U'Z') || (character >= 0x0410 && character <= 0x042F)) {
        return character + 0x20;
    }
    if (character >= 0x0400 && character <= 0x040F) {
        return character + 0x50;  // «Ё», «Ђ», «Є», «І», «Ї», «Ў»... to their small letters
    }
    return character == 0x0490 ? 0x0491 : character;  // «Ґ»
}

// Each byte's small letter, made from the code page's own table.
const std::array<char, 256>& LowerBytes() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> lower{};
        for (int byte = 0; byte < 256; ++byte) {
            const int lowered =
                Cp1251ByteOf(LowerOf(UnicodeOfCp1251(static_cast<unsigned char>(byte))));
            lower[static_cast<std::size_t>(byte)] = static_cast<char>(lowered < 0 ? byte : lowered);
        }
        return lower;
    }();
    return table;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string PlayerKey(std::string_view cp1251Name) {
    while (!cp1251Name.empty() && IsBlank(cp1251Name.front())) {
        cp1251Name.remove_prefix(1);
    }
    while (!cp1251Name.empty() && IsBlank(cp1251Name.back())) {
        cp1251Name.remove_suffix(1);
    }
    const std::array<char, 256>& lower = LowerBytes();
    std::string key(cp1251Name);
    for (char& c : key) {
        c = lower[static_cast<unsigned char>(c)];
    }
    return key;
}
