#include "platform/console.h"

namespace platform {

// A terminal takes the program's UTF-8 bytes as they are.
std::optional<bool> WriteToConsole(std::string_view, bool) {
    return std::nullopt;
}

}  // namespace platform
