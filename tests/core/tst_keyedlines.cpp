/*
 * Runs tables of small lists through the functions that read and change lines holding a key and
 * its value. A key is passed with its "=" included, and it counts wherever it stands in a line,
 * not only at the start. The lookup tests give one row to three functions, so index, value and
 * rebuilt line have to agree; the last test changes a list in place.
 */
#include <string>

#include "tests/core/coretesting.h"
#include "textfiles/keyedlines.h"

// The index is signed, so -1 is a legal argument and gives an empty text just as 3 does for three
// lines. An empty result therefore can't tell a missing line from an empty one.
TEST_CASE("LineAt gives the line or an empty text") {
    struct Row {
        const char* name;
        int index;
        std::string line;
    };
    const Row rows[] = {
        {"first", 0, "a"},    {"last", 2, "c"},         {"before the first", -1, ""},
        {"the count", 3, ""}, {"far out", 1000000, ""},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(LineAt(LineList{"a", "b", "c"}, row.index) == row.line);
    }
}

TEST_CASE("The last line holding the key gives its value") {
    struct Row {
        const char* name;
        LineList lines;
        std::string key;
        // -1 when no line holds the key.
        int index;
        std::string value;  // with the fallback "def"
    };
    const Row rows[] = {
        {"key inside a later line", {"tim=1", "xtim=2"}, "tim=", 1, "2"},
        {"last of several", {"tim=1", "legko=3", "tim=7", "x"}, "tim=", 2, "7"},
        {"value after the first occurrence", {"tim=tim=5"}, "tim=", 0, "tim=5"},
        {"empty value, not the fallback", {"tim="}, "tim=", 0, ""},
        {"nothing trimmed", {" tim= 7 "}, "tim=", 0, " 7 "},
        {"letter case counts", {"TIM=5"}, "tim=", -1, "def"},
        {"empty key matches nothing", {"tim=5", ""}, "", -1, "def"},
        {"empty list", {}, "legko=", -1, "def"},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(FindKeyLine(row.lines, row.key) == row.index);
        CHECK(GetKeyValue(row.lines, row.key, "def") == row.value);
        // The line is rebuilt, not copied: for "xtim=2" and the key "tim=" the result is "tim=2",
        // without the "x".
        CHECK(KeyedLine(row.lines, row.key, "def") == row.key + row.value);
    }
}

TEST_CASE("KeyedLine on an empty list gives the key and the fallback") {
    CHECK(KeyedLine({}, "legko=", "3") == "legko=3");
}

TEST_CASE("SetKeyValue makes the line holding the key key + value") {
    struct Row {
        const char* name;
        LineList lines;
        std::string key;
        std::string value;
        LineList after;
    };
    const Row rows[] = {
        {"text before the key dropped", {"xdlinax=7"}, "dlinax=", "9", {"dlinax=9"}},
        {"only the last holder changes",
         {"tim=1", "a", "tim=2", "b"},
         "tim=",
         "3",
         {"tim=1", "a", "tim=3", "b"}},
        {"empty value", {"legko=3"}, "legko=", "", {"legko="}},
        // Never done by the program, which puts every key into its list first.
        {"missing key added at the end", {"a"}, "tim=", "5", {"a", "tim=5"}},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        // SetKeyValue changes its argument and the rows are const, so it gets a copy.
        LineList lines = row.lines;
        SetKeyValue(lines, row.key, row.value);
        CHECK(lines == row.after);
    }
}
