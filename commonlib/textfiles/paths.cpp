#include "textfiles/paths.h"

#include "platform/platformfiles.h"

PathParts SplitPath(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart) {
        dot = path.size();
    }
    PathParts parts;
    parts.folder = path.substr(0, nameStart == 0 ? 0 : nameStart - 1);
    parts.name = path.substr(nameStart, dot - nameStart);
    if (dot < path.size()) {
        parts.extension = path.substr(dot + 1);
    }
    return parts;
}

std::string FolderOf(std::string_view path) {
    return SplitPath(path).folder;
}

std::string FileNameOf(std::string_view path) {
    const PathParts parts = SplitPath(path);
    std::string result = parts.name + "." + parts.extension;
    while (parts.extension.empty() && !result.empty() && result.back() == '.') {
        result.pop_back();
    }
    return result;
}

// Always "\", as the program has always named its files. Every routine splits a path at its last
// "\" or "/", which is this one, so the folder comes back exactly as given; a "\" inside a folder's
// name is kept by NativeFolder when that folder exists. So one form serves on every system.
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '\\';
    return path.append(name);
}

std::string ExeFolder() {
    return platform::ProgramFolder();
}

std::string LowerCaseRu(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x41 && byte <= 0x5A) || (byte >= 0xC0 && byte <= 0xDF)) {
            c = static_cast<char>(byte + 0x20);
        }
    }
    return lowered;
}
