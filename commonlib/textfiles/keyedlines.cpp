/*
 * Treats a list of lines as a small key and value store, where a key may stand anywhere in its
 * line and the value is all that follows it. Reads and writes both go through FindKeyLine, so they
 * agree on which line counts.
 */
#include "textfiles/keyedlines.h"

std::string LineAt(const LineList& lines, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) {
        return {};
    }
    return lines[static_cast<std::size_t>(index)];
}

int FindKeyLine(const LineList& lines, std::string_view key) {
    if (key.empty()) {
        return -1;
    }
    // Searching backwards makes the last of several matching lines win. An empty list ends the
    // loop at once.
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].find(key) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string GetKeyValue(const LineList& lines, std::string_view key, std::string_view fallback) {
    const int index = FindKeyLine(lines, key);
    if (index < 0) {
        return std::string(fallback);
    }
    const std::string& line = lines[static_cast<std::size_t>(index)];
    return line.substr(line.find(key) + key.size());
}

std::string KeyedLine(const LineList& lines, std::string_view key, std::string_view fallback) {
    return std::string(key) + GetKeyValue(lines, key, fallback);
}

void SetKeyValue(LineList& lines, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + std::string(value);
    const int index = FindKeyLine(lines, key);
    if (index < 0) {
        lines.push_back(std::move(line));
    } else {
        // The whole line is replaced, including any text before the key.
        lines[static_cast<std::size_t>(index)] = std::move(line);
    }
}
