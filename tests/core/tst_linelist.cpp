#include <string>
#include <vector>

#include "tests/core/coretesting.h"
#include "textfiles/linelist.h"

using namespace std::string_literals;

namespace {

struct SplitRow {
    const char* name;
    std::string text;
    LineList lines;
};

const std::vector<SplitRow>& SplitRows() {
    static const std::vector<SplitRow> rows = {
        {"empty", "", {}},
        {"no break at the end", "a\r\nb", {"a", "b"}},
        {"break at the end adds no line", "a\r\n", {"a"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"CR CR", "a\r\rb", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"only breaks", "\r\n\n\r", {"", "", ""}},
        {"one line", "abc", {"abc"}},
        {"other bytes stay", "\xC0\0\t\xFF "s, {"\xC0\0\t\xFF "s}},
    };
    return rows;
}

// Feeds the text to a splitter or a normalizer in the parts that the cuts make.
template <typename Feeder>
void FeedInParts(Feeder& feeder, const std::string& text, const std::vector<std::size_t>& cuts) {
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        feeder.Feed(std::string_view(text).substr(from, cut - from));
        from = cut;
    }
    feeder.Feed(std::string_view(text).substr(from));
    feeder.Finish();
}

// Lines the splitter hands over when the text comes in the given parts.
LineList SplitInParts(const std::string& text, const std::vector<std::size_t>& cuts) {
    LineList lines;
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    FeedInParts(splitter, text, cuts);
    return lines;
}

// What the normalizer gives when the text comes in the given parts.
std::string NormalizeInParts(const std::string& text, const std::vector<std::size_t>& cuts) {
    std::string normalized;
    CrLfNormalizer normalizer([&normalized](std::string_view bytes) { normalized += bytes; });
    FeedInParts(normalizer, text, cuts);
    return normalized;
}

// Every byte a cut of its own, and each cut twice, so that empty parts come too.
std::vector<std::size_t> EveryByteTwice(const std::string& text) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        cuts.insert(cuts.end(), {cut, cut});
    }
    return cuts;
}

}  // namespace

TEST_CASE("SplitLines ends a line at CR LF, a lone CR or a lone LF") {
    for (const SplitRow& row : SplitRows()) {
        INFO(row.name);
        CHECK(SplitLines(row.text) == row.lines);
    }
}

// A file arrives in pieces; wherever the cuts fall, the lines are those of the whole text.
TEST_CASE("LineSplitter gives the same lines wherever the parts are cut") {
    for (const SplitRow& row : SplitRows()) {
        INFO(row.name);
        for (std::size_t cut = 0; cut <= row.text.size(); ++cut) {
            INFO("cut at " << cut);
            CHECK(SplitInParts(row.text, {cut}) == row.lines);
        }
        CHECK(SplitInParts(row.text, EveryByteTwice(row.text)) == row.lines);
    }
}

// The text a load and a save of its lines would write, made without splitting it.
TEST_CASE("CrLfNormalizer gives the text of the lines wherever the parts are cut") {
    for (const SplitRow& row : SplitRows()) {
        INFO(row.name);
        for (std::size_t cut = 0; cut <= row.text.size(); ++cut) {
            INFO("cut at " << cut);
            CHECK(NormalizeInParts(row.text, {cut}) == Joined(row.lines));
        }
        CHECK(NormalizeInParts(row.text, EveryByteTwice(row.text)) == Joined(row.lines));
    }
}

// Bytes close to CR and LF in value are never taken for them, wherever the break stands.
TEST_CASE("FindLineBreak finds CR and LF only") {
    for (const char lineBreak : {'\r', '\n'}) {
        for (const char filler : {'x', '\x09', '\x0B', '\x0C', '\x0E', '\x8A', '\x8D', '\0'}) {
            INFO("break " << int(lineBreak) << " among "
                          << int(static_cast<unsigned char>(filler)));
            const std::string none(40, filler);
            CHECK(FindLineBreak(none.data(), none.data() + none.size()) ==
                  none.data() + none.size());
            for (std::size_t at = 0; at < 40; ++at) {
                std::string text = none;
                text[at] = lineBreak;
                for (std::size_t from = 0; from <= at; ++from) {
                    CHECK(FindLineBreak(text.data() + from, text.data() + text.size()) ==
                          text.data() + at);
                }
                // A break just past the end of the range is not seen.
                CHECK(FindLineBreak(text.data(), text.data() + at) == text.data() + at);
            }
        }
    }
}

TEST_CASE("JoinLines ends every line with CR LF") {
    struct Row {
        const char* name;
        LineList lines;
        std::string text;
    };
    const Row rows[] = {
        {"two lines", {"a", "b"}, "a\r\nb\r\n"},
        {"no lines", {}, ""},
        {"empty lines", {"", ""}, "\r\n\r\n"},
        {"bytes unchanged", {"\xC8\0"s}, "\xC8\0\r\n"s},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        CHECK(JoinLines(row.lines) == row.text);
    }
}
