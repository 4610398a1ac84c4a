// Any bytes split into lines: no line holds a break, no other byte is lost or moved, the splitter
// fed in parts gives the same lines, the normalizer fed in parts gives what writing them gives,
// and lines written and read back stay as they are.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "textfiles/linelist.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

LineList SplitInParts(std::string_view text, std::size_t firstCut, std::size_t secondCut) {
    LineList lines;
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    splitter.Feed(text.substr(0, firstCut));
    splitter.Feed(text.substr(firstCut, secondCut - firstCut));
    splitter.Feed(text.substr(secondCut));
    splitter.Finish();
    return lines;
}

std::string NormalizeInParts(std::string_view text, std::size_t firstCut, std::size_t secondCut) {
    std::string normalized;
    CrLfNormalizer normalizer([&normalized](std::string_view bytes) { normalized += bytes; });
    normalizer.Feed(text.substr(0, firstCut));
    normalizer.Feed(text.substr(firstCut, secondCut - firstCut));
    normalizer.Feed(text.substr(secondCut));
    normalizer.Finish();
    return normalized;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LineList lines = SplitLines(text);

    std::string kept;
    for (const std::string& line : lines) {
        Check(line.find_first_of("\r\n") == std::string::npos);
        kept += line;
    }
    std::string withoutBreaks;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            withoutBreaks += c;
        }
    }
    Check(kept == withoutBreaks);

    // CR LF is one break; a last line without a break still counts.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const bool crBeforeLf = text[i] == '\r' && i + 1 < size && text[i + 1] == '\n';
        breaks += (text[i] == '\r' || text[i] == '\n') && !crBeforeLf ? 1 : 0;
    }
    const bool endsWithBreak = size > 0 && (text.back() == '\r' || text.back() == '\n');
    Check(lines.size() == breaks + (size > 0 && !endsWithBreak ? 1 : 0));

    const std::size_t firstCut = size == 0 ? 0 : data[0] % (size + 1);
    const std::size_t secondCut =
        firstCut + (size == 0 ? 0 : data[size - 1] % (size - firstCut + 1));
    Check(SplitInParts(text, firstCut, secondCut) == lines);

    const std::string joined = JoinLines(lines);
    Check(NormalizeInParts(text, firstCut, secondCut) == joined);
    Check(SplitLines(joined) == lines);
    Check(JoinLines(SplitLines(joined)) == joined);
    return 0;
}
