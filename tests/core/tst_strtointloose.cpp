#include <cstdint>
#include <limits>
#include <string>

#include "tests/core/coretesting.h"
#include "textfiles/strtointloose.h"

TEST_CASE("StrToIntLoose converts what is left of the digits and a leading minus") {
    struct Row {
        const char* name;
        std::string text;
        std::int64_t value;
    };
    const Row rows[] = {
        {"space inside", "1 0", 10},
        {"minus inside", "5-3", 53},
        {"two minus signs", "--5", -5},
        {"comma", "1,5", 15},
        {"letters only", "abc", 0},
        {"empty", "", 0},
        {"lone minus", "-", 0},
        {"minus zero", "-0", 0},
        {"minus after letters", "a-b-1", -1},
        {"trailing minus", "1-", 1},
        {"plus dropped", "+7", 7},
        {"leading zeros", "0000000000000000000000007", 7},
        {"Cyrillic around", "\xD7\xE8\xF1\xEB\xEE 42", 42},
        {"largest", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"smallest", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(StrToIntLoose(row.text) == row.value);
    }
}

TEST_CASE("StrToIntLoose fails on a number outside 64 bits and names it") {
    struct Row {
        const char* name;
        std::string text;
        const char* number;  // what the error names
    };
    const Row rows[] = {
        {"twenty digits", "12345678901234567890", "12345678901234567890"},
        {"one above the largest", "9 223 372 036 854 775 808", "9223372036854775808"},
        {"one below the smallest", "-9223372036854775809", "-9223372036854775809"},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK_THROWS_WITH_AS(StrToIntLoose(row.text), doctest::Contains(row.number),
                             ConversionError);
    }
}

TEST_CASE("StrToInt32Loose keeps the low 32 bits") {
    struct Row {
        const char* name;
        std::string text;
        std::int32_t value;
    };
    const Row rows[] = {
        {"small", "7", 7},
        {"2^31 wraps", "2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2^32 + 1", "4294967297", 1},
        {"below -2^31", "-2147483649", std::numeric_limits<std::int32_t>::max()},
        {"largest 64-bit", "9223372036854775807", -1},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(StrToInt32Loose(row.text) == row.value);
    }
}
