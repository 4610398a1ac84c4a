// Any bytes through StrToIntLoose, against a slower reading of the same rules: keep the digits and
// a "-" that comes before all of them, then convert, failing outside the signed 64-bit range.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "textfiles/strtointloose.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool negative = false;
    bool anyKept = false;
    bool tooLarge = false;
    unsigned __int128 magnitude = 0;
    for (const char c : text) {
        if (c == '-' && !anyKept) {
            negative = true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            anyKept = true;
        }
        if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
            if (magnitude > (static_cast<unsigned __int128>(1) << 64)) {
                tooLarge = true;
                magnitude = static_cast<unsigned __int128>(1) << 64;  // stays out of range
            }
        }
    }
    const unsigned __int128 limit = (static_cast<unsigned __int128>(1) << 63) - (negative ? 0 : 1);
    tooLarge = tooLarge || magnitude > limit;

    std::int64_t value = 0;
    bool failed = false;
    try {
        value = StrToIntLoose(text);
    } catch (const ConversionError&) {
        failed = true;
    }
    Check(failed == tooLarge);
    if (!failed) {
        const __int128 expected =
            negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
        Check(value == expected);
        Check(StrToInt32Loose(text) ==
              static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }
    return 0;
}
