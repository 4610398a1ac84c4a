#pragma once

#include <string>
#include <string_view>

#include "textfiles/linelist.h"

// A line holding a key such as "tim=" anywhere in it is a setting; the last such line counts.

std::string LineAt(const LineList& lines, int index);
int FindKeyLine(const LineList& lines, std::string_view key);
std::string GetKeyValue(const LineList& lines, std::string_view key, std::string_view fallback);
std::string KeyedLine(const LineList& lines, std::string_view key, std::string_view fallback);

// The line holding the key becomes key + value; with no such line, key + value is added at the end.
void SetKeyValue(LineList& lines, std::string_view key, std::string_view value);
