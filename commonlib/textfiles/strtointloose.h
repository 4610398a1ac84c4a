#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

// The one error the program reports to the player: a number too long for 64 bits.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps the digits and a leading "-" and converts what is left; "" and "-" give 0.
// Throws ConversionError when the digits do not fit a signed 64-bit number.
std::int64_t StrToIntLoose(std::string_view text);

// The low 32 bits in two's complement, as the game keeps its numbers.
std::int32_t StrToInt32Loose(std::string_view text);
