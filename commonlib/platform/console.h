#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Writes UTF-8 text to the console window that a standard stream shows in, as the console's own
// characters: true when it was written, false when writing failed, nothing when the stream goes
// to no console (a file, a pipe, a terminal on POSIX), where its bytes are written as they are.
// A Windows window program gets no standard streams from the console it was started in, so it
// takes that console, if there is one, the first time.
std::optional<bool> WriteToConsole(std::string_view utf8, bool standardError);

}  // namespace platform
