#pragma once

#include <string>
#include <string_view>

// Paths are bytes in the platform's file-name encoding; "\" and "/" both separate folders.

struct PathParts {
    std::string folder;     // before the last separator, without it
    std::string name;       // after the separator, before the last "." that follows it
    std::string extension;  // after that "."
};

PathParts SplitPath(std::string_view path);
std::string FolderOf(std::string_view path);
std::string FileNameOf(std::string_view path);

// A file in a folder, as the program names its own files.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder of the running program file. Start-up decides from it where the settings and the
// history are kept: there, or in the player's data folder (app/filesfolder.h).
std::string ExeFolder();

// Lowers "A"-"Z" and the Windows-1251 capitals "А"-"Я"; "Ё" and every other byte stay.
std::string LowerCaseRu(std::string_view text);
