#pragma once

#include <doctest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "textfiles/linelist.h"

// Bytes of lines in failure messages: printable ASCII as it is, every other byte as \xNN, so a CR,
// a zero or a Windows-1251 letter shows which byte it is.
inline std::string Escaped(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown + "\"";
}

namespace doctest {

template <>
struct StringMaker<LineList> {
    static String convert(const LineList& lines) {
        std::string shown = "{";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            shown += (i == 0 ? "" : ", ") + Escaped(lines[i]);
        }
        return (shown + "}").c_str();
    }
};

}  // namespace doctest

// The lines as a file holds them, each ended by CR LF.
inline std::string Joined(const LineList& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Paths as the file routines take them: UTF-8 bytes.
std::string Utf8(const std::filesystem::path& path);
std::filesystem::path FromUtf8(std::string_view utf8);

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);  // "<unreadable>" when it cannot be read
std::vector<std::string> EntryNames(const std::filesystem::path& folder);  // sorted
