#include "textfiles/strtointloose.h"

#include <charconv>
#include <string>

std::int64_t StrToIntLoose(std::string_view text) {
    std::string kept;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (digit || (c == '-' && kept.empty())) {
            kept.push_back(c);
        }
    }
    if (kept.empty() || kept == "-") {
        return 0;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), value);
    if (error != std::errc() || end != kept.data() + kept.size()) {
        throw ConversionError("'" + kept + "' не является допустимым целым числом");
    }
    return value;
}

std::int32_t StrToInt32Loose(std::string_view text) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(StrToIntLoose(text)));
}
