#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Lines of a Windows-1251 text file, each without its CR or LF.
using LineList = std::vector<std::string>;

// CR LF, a lone CR and a lone LF each end a line; a break at the very end adds no empty line.
LineList SplitLines(std::string_view text);

// Every line, the last one too, followed by CR LF.
std::string JoinLines(const LineList& lines);

// The first CR or LF at or after from, or end when there is none.
inline const char* FindLineBreak(const char* from, const char* end) {
    // Eight bytes at a time: a word holds a CR or an LF when one of its bytes, XORed with that
    // break, is zero; the classic zero-byte test finds that without a branch per byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    constexpr std::uint64_t kCrs = kOnes * '\r';
    constexpr std::uint64_t kLfs = kOnes * '\n';
    while (end - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, from, sizeof word);
        const std::uint64_t crs = word ^ kCrs;
        const std::uint64_t lfs = word ^ kLfs;
        if ((((crs - kOnes) & ~crs) | ((lfs - kOnes) & ~lfs)) & kHighBits) {
            break;
        }
        from += 8;
    }
    while (from != end && *from != '\r' && *from != '\n') {
        ++from;
    }
    return from;
}

// Splits a text that arrives in parts of any size exactly as SplitLines splits it whole, so a
// file can be taken line by line while it is read. A break may straddle two parts. takeLine is
// called with each line, a std::string_view valid for that call only. A line longer than longest
// is skipped whole, and no more than longest bytes of it are ever held.
template <typename TakeLine>
class LineSplitter {
public:
    explicit LineSplitter(TakeLine takeLine, std::size_t longest = std::string::npos)
        : takeLine_(std::move(takeLine)), longest_(longest) {}

    void Feed(std::string_view part) {
        const char* start = part.data();
        const char* const end = start + part.size();
        if (start != end && afterCr_) {
            afterCr_ = false;
            if (*start == '\n') {
                ++start;
            }
        }
        while (start != end) {
            const char* const lineEnd = FindLineBreak(start, end);
            const auto length = static_cast<std::size_t>(lineEnd - start);
            if (lineEnd == end) {
                Hold(start, length);
                return;
            }
            if (tooLong_ || length > longest_ - unfinished_.size()) {
                tooLong_ = false;
            } else if (unfinished_.empty()) {
                takeLine_(std::string_view(start, length));
            } else {
                unfinished_.append(start, lineEnd);
                takeLine_(std::string_view(unfinished_));
            }
            unfinished_.clear();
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

    // Hands over the last line when the text does not end with a break.
    void Finish() {
        if (!unfinished_.empty()) {
            takeLine_(std::string_view(unfinished_));
            unfinished_.clear();
        }
        tooLong_ = false;
        afterCr_ = false;
    }

private:
    // Keeps the start of a line whose break is in a later part, unless it is too long already.
    void Hold(const char* start, std::size_t length) {
        if (tooLong_) {
            return;
        }
        if (length > longest_ - unfinished_.size()) {
            tooLong_ = true;
            unfinished_.clear();
            return;
        }
        unfinished_.append(start, length);
    }

    TakeLine takeLine_;
    std::size_t longest_;
    std::string unfinished_;  // a line begun in an earlier part
    bool tooLong_ = false;    // the line begun is longer than longest_: skipped to its break
    bool afterCr_ = false;    // the last part ended with a CR, so a leading LF belongs to it
};

// Turns a text that arrives in parts of any size into JoinLines(SplitLines(text)) without
// holding it whole: every break becomes CR LF and a last line without one gets one. Text that
// already is in that form goes to write in long runs, not line by line.
template <typename Write>
class CrLfNormalizer {
public:
    explicit CrLfNormalizer(Write write) : write_(std::move(write)) {}

    void Feed(std::string_view part) {
        const char* position = part.data();
        const char* const end = position + part.size();
        if (position != end && afterCr_) {
            afterCr_ = false;
            if (*position == '\n') {
                ++position;
            }
        }
        const char* runStart = position;
        while (position != end) {
            const char* const lineEnd = FindLineBreak(position, end);
            if (lineEnd == end) {
                break;
            }
            if (*lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n') {
                position = lineEnd + 2;  // already as it should be
                continue;
            }
            Emit(std::string_view(runStart, static_cast<std::size_t>(lineEnd - runStart)));
            Emit("\r\n");
            afterCr_ = *lineEnd == '\r' && lineEnd + 1 == end;
            position = lineEnd + 1;
            runStart = position;
        }
        Emit(std::string_view(runStart, static_cast<std::size_t>(end - runStart)));
    }

    // Ends the last line when the text does not end with a break.
    void Finish() {
        if (lineOpen_) {
            Emit("\r\n");
        }
        afterCr_ = false;
    }

private:
    void Emit(std::string_view text) {
        if (!text.empty()) {
            write_(text);
            lineOpen_ = text.back() != '\n';  // what goes out holds LF only after a CR
        }
    }

    Write write_;
    bool afterCr_ = false;   // the last part ended with a CR, so a leading LF belongs to it
    bool lineOpen_ = false;  // bytes have gone out since the last break
};
