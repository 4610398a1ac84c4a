#include "app/printout.h"

#include "platform/console.h"

bool PrintOut(std::string_view text, std::FILE* stream) {
    if (const std::optional<bool> written = platform::WriteToConsole(text, stream == stderr)) {
        return *written;
    }
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}
