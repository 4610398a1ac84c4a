#pragma once

#include <string>
#include <string_view>

// Files and the history keep Windows-1251 bytes so that they move unchanged between this program
// and older copies. Every byte has a character, so any file survives a round trip.

char16_t UnicodeOfCp1251(unsigned char byte);

// The byte for a character, or -1 when the code page has none.
int Cp1251ByteOf(char32_t character);

// The Windows-1251 form of a UTF-8 text; false when the text is not UTF-8 or holds a character
// that the code page lacks.
bool Utf8ToCp1251(std::string_view utf8, std::string& bytes);

// The UTF-8 form of Windows-1251 bytes; every byte has one.
std::string Cp1251ToUtf8(std::string_view bytes);
