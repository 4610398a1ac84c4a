#include "textfiles/linelist.h"

LineList SplitLines(std::string_view text) {
    LineList lines;
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    splitter.Feed(text);
    splitter.Finish();
    return lines;
}

std::string JoinLines(const LineList& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) {
        size += line.size() + 2;
    }
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}
