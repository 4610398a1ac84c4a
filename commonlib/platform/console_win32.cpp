#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/console.h"

namespace platform {

namespace {

// The console of the program's parent, taken once; its output handle, or nothing.
HANDLE ParentConsole() {
    static const HANDLE console = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
            return INVALID_HANDLE_VALUE;
        }
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }();
    return console;
}

}  // namespace

std::optional<bool> WriteToConsole(std::string_view utf8, bool standardError) {
    HANDLE stream = GetStdHandle(standardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        stream = ParentConsole();
    }
    DWORD mode = 0;
    if (stream == INVALID_HANDLE_VALUE || !GetConsoleMode(stream, &mode)) {
        return std::nullopt;
    }
    // UTF-16, whatever the console's code page: every character its font has shows as it is.
    std::wstring wide;
    if (!utf8.empty()) {
        const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
        if (size <= 0) {
            return false;
        }
        wide.resize(std::size_t(size));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    }
    // The console's own line ends.
    std::wstring lines;
    for (const wchar_t character : wide) {
        if (character == L'\n') {
            lines += L'\r';
        }
        lines += character;
    }
    for (std::size_t done = 0; done < lines.size();) {
        DWORD written = 0;
        const DWORD part = DWORD(std::min<std::size_t>(lines.size() - done, 8192));
        if (!WriteConsoleW(stream, lines.data() + done, part, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace platform
