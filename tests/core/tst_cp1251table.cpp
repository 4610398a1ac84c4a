#include <set>
#include <string>

#include "tests/core/coretesting.h"
#include "textfiles/cp1251.h"

using namespace std::string_literals;

TEST_CASE("Known bytes and characters of the code page") {
    struct Row {
        const char* name;
        int byte;
        char16_t unicode;
    };
    const Row rows[] = {
        {"zero", 0x00, 0x0000},
        {"A", 0x41, 0x0041},
        {"DEL", 0x7F, 0x007F},
        {"Ђ", 0x80, 0x0402},
        {"€", 0x88, 0x20AC},
        {"en dash", 0x96, 0x2013},
        {"undefined 0x98", 0x98, 0x0098},
        {"™", 0x99, 0x2122},
        {"no-break space", 0xA0, 0x00A0},
        {"Ё", 0xA8, 0x0401},
        {"«", 0xAB, 0x00AB},
        {"ё", 0xB8, 0x0451},
        {"№", 0xB9, 0x2116},
        {"ї", 0xBF, 0x0457},
        {"А", 0xC0, 0x0410},
        {"Я", 0xDF, 0x042F},
        {"а", 0xE0, 0x0430},
        {"я", 0xFF, 0x044F},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(UnicodeOfCp1251(static_cast<unsigned char>(row.byte)) == row.unicode);
        CHECK(Cp1251ByteOf(row.unicode) == row.byte);
    }
}

TEST_CASE("Every byte has its own character and comes back from it") {
    std::set<char16_t> characters;
    for (int byte = 0; byte < 256; ++byte) {
        INFO("byte " << byte);
        const char16_t unicode = UnicodeOfCp1251(static_cast<unsigned char>(byte));
        characters.insert(unicode);
        CHECK(Cp1251ByteOf(unicode) == byte);
    }
    CHECK(characters.size() == 256);
}

TEST_CASE("Characters the code page lacks have no byte") {
    struct Row {
        const char* name;
        char32_t character;
    };
    const Row rows[] = {
        {"ä", 0x00E4},
        {"CJK", 0x6587},
        {"outside the BMP", 0x1F600},
        {"lone surrogate", 0xD800},
        {"U+0099 is not 0x99", 0x0099},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(Cp1251ByteOf(row.character) == -1);
    }
}

// File names arrive as UTF-8; a name converts only when each of its characters has a byte.
TEST_CASE("UTF-8 names in Windows-1251") {
    struct Row {
        const char* name;
        std::string utf8;
        bool converts;
        std::string bytes;
    };
    const Row rows[] = {
        {"ASCII", "Programma.ini", true, "Programma.ini"},
        {"Cyrillic", "История.txt", true, "\xC8\xF1\xF2\xEE\xF0\xE8\xFF.txt"},
        {"Ё and №", "Ёж№1", true,
         "\xA8\xE6\xB9"
         "1"},
        {"empty", "", true, ""},
        {"ä has no byte", "aäb", false, ""},
        {"outside the BMP", "a😀", false, ""},
        {"cut sequence", "\xD0", false, ""},
        {"stray continuation", "a\x80", false, ""},
        {"overlong slash", "\xC0\xAF", false, ""},
        {"overlong Я", "\xE0\x90\xAF", false, ""},
        {"encoded surrogate", "\xED\xA0\x80", false, ""},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        std::string bytes = "left over";
        CHECK(Utf8ToCp1251(row.utf8, bytes) == row.converts);
        if (row.converts) {
            CHECK(bytes == row.bytes);
        }
    }
}

// The history's names go out as UTF-8; every byte has a form that converts back to it.
TEST_CASE("Windows-1251 bytes in UTF-8 and back") {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const std::string utf8 = Cp1251ToUtf8(all);
    std::string back;
    CHECK(Utf8ToCp1251(utf8, back));
    CHECK(back == all);
    CHECK(Cp1251ToUtf8("\xC8\xE3\xF0\xEE\xEA \xB9\x98") == "Игрок №\xC2\x98");
}
