/*
 * Makes the names of new files and recognises them by their form alone, whatever the two numbers
 * are.
 */
#include <algorithm>
#include <cctype>

#include "platform/platformfiles.h"

namespace platform {

std::string NewFileName(unsigned long processId, unsigned number) {
    return std::string(kNewFilePrefix) + std::to_string(processId) + "-" + std::to_string(number);
}

bool IsNewFileName(std::string_view name) {
    if (!name.starts_with(kNewFilePrefix)) {
        return false;
    }
    name.remove_prefix(kNewFilePrefix.size());
    // The prefix has a dash of its own, so it goes first: "12-3" then passes, while "12-3-4" fails
    // on its second part.
    const std::size_t dash = name.find('-');
    const auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
    };
    return dash != std::string_view::npos && digits(name.substr(0, dash)) &&
           digits(name.substr(dash + 1));
}

}  // namespace platform
