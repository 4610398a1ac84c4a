/*
 * Turns text into lines and back. SplitLines passes a whole text through a LineSplitter, so text
 * taken whole and text taken in parts follow the same rules. Feed hands over each line as its
 * break is found and carries an unended line, or a CR at the very end, into the next call. Finish
 * must follow the last part, or a carried line is never handed over.
 */
#include "linelist.h"

#include <algorithm>
#include <cstring>

namespace {

const char* Find(const char* from, const char* end, char wanted) {
    // An empty view may hold a null pointer, which memchr must not be given even for zero bytes.
    if (from == end) {
        return end;
    }
    const void* found = std::memchr(from, wanted, static_cast<std::size_t>(end - from));
    return found == nullptr ? end : static_cast<const char*>(found);
}

}  // namespace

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

LineSplitter::LineSplitter(std::function<void(std::string_view line)> takeLine)
    : takeLine_(std::move(takeLine)) {}

void LineSplitter::Feed(std::string_view part) {
    const char* start = part.data();
    const char* const end = start + part.size();
    // An empty part leaves the flag set: "a\r", "", "\nb" still gives just "a" and "b".
    if (start != end && afterCr_) {
        afterCr_ = false;
        if (*start == '\n') {
            ++start;
        }
    }
    // The next CR and the next LF are looked for apart, with memchr, and again only once passed.
    const char* nextCr = Find(start, end, '\r');
    const char* nextLf = Find(start, end, '\n');
    while (start != end) {
        // A character that is absent stays at end, which start never passes, so the rest is not
        // searched for it again at each line.
        if (nextCr < start) {
            nextCr = Find(start, end, '\r');
        }
        if (nextLf < start) {
            nextLf = Find(start, end, '\n');
        }
        const char* const lineEnd = std::min(nextCr, nextLf);
        if (lineEnd == end) {
            unfinished_.append(start, end);
            return;
        }
        if (unfinished_.empty()) {
            takeLine_(std::string_view(start, static_cast<std::size_t>(lineEnd - start)));
        } else {
            unfinished_.append(start, lineEnd);
            takeLine_(unfinished_);
            unfinished_.clear();
        }
        start = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (start == end) {
                afterCr_ = true;
            } else if (*start == '\n') {
                ++start;
            }
        }
    }
}

void LineSplitter::Finish() {
    if (!unfinished_.empty()) {
        takeLine_(unfinished_);
        unfinished_.clear();
    }
    // Lets the next text begin with an LF of its own.
    afterCr_ = false;
}
