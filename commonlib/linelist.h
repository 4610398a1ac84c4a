#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lines of a Windows-1251 text file, each without its CR or LF.
using LineList = std::vector<std::string>;

// CR LF, a lone CR and a lone LF each end a line; a break at the very end adds no empty line.
LineList SplitLines(std::string_view text);

// Every line, the last one too, followed by CR LF.
std::string JoinLines(const LineList& lines);
