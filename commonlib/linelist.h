#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Lines of a Windows-1251 text file, each without its CR or LF.
using LineList = std::vector<std::string>;

// CR LF, a lone CR and a lone LF each end a line; a break at the very end adds no empty line.
LineList SplitLines(std::string_view text);

// Every line, the last one too, followed by CR LF.
std::string JoinLines(const LineList& lines);

// Splits a text that arrives in parts of any size exactly as SplitLines splits it whole, so a
// file can be taken line by line while it is read. A break may straddle two parts.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(std::string_view line)> takeLine);

    void Feed(std::string_view part);
    // Hands over the last line when the text does not end with a break.
    void Finish();

private:
    std::function<void(std::string_view line)> takeLine_;
    std::string unfinished_;  // a line begun in an earlier part
    bool afterCr_ = false;    // the last part ended with a CR, so a leading LF belongs to it
};
