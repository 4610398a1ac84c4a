#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "textfiles/linelist.h"

// Small text files kept whole: read into a LineList, changed in memory, written back whole.
// Other processes (another copy of the program among them) may hold a file for a moment, so opens
// are retried with short random pauses. Nothing here shows a message; results say what happened.
// A path without a folder, or with a relative one, is taken from the current folder; a path without
// a file name names no file, and every routine refuses it at once.

inline constexpr std::size_t kFilePieceSize = 61440;
inline constexpr int kFileTries = 300;

// The attribute values with which a directory entry counts as the file.
inline constexpr std::array<std::uint32_t, 38> AcceptedAttributes = {
    1,     2,     3,     4,    5,    6,    7,         // read-only, hidden, system
    32,    33,    34,    35,   36,   37,   38,   39,  // archive
    128,                                              // normal
    288,   289,   290,                                // archive, temporary
    2048,                                             // compressed
    2080,  2081,  2082,  2083, 2084, 2085, 2086,      // archive, compressed
    8198,                                             // hidden, system, not indexed
    8224,  8225,  8226,  8227, 8228, 8229, 8230,      // archive, not indexed
    10272, 10273, 10274,                              // archive, compressed, not indexed
};

bool IsAcceptedAttribute(std::uint32_t attributes);

// Looks for the file by a scan of its folder that ignores letter case. Leaves the process's current
// directory at the file's folder. An entry with the name that is not a file (a directory, a FIFO,
// a link that leads nowhere) counts as absent, but no routine replaces it or makes a file beside
// it.
bool FileExistsNoCase(const std::string& path);
// The file that FileExistsNoCase finds for path, by the entry's own name (a stored «ИСТОРИЯ.TXT»
// for «История.txt»): the one every routine here takes for path. Nothing when it is absent.
std::optional<std::string> FoundFilePath(const std::string& path);

// Creates an empty file, in one try, when none is found; never empties an existing file.
void EnsureFile(const std::string& path);

// False when the file is absent (list emptied), stays locked (list kept) or cannot be read whole.
bool LoadLines(LineList& lines, const std::string& path);
// The same; asSaved tells whether the file holds exactly the bytes SaveLines would write for the
// lines read, so that a caller may leave it as it is.
bool LoadLines(LineList& lines, const std::string& path, bool& asSaved);

enum class LinesRead { Read, Absent, Failed };

// Hands over each line that a break ends, as the file is read in pieces, never holding it whole.
// Nothing is made, written or locked, so a reader never holds up the program that writes the file:
// a save puts a whole new file in the old one's place, while this read goes on in the old one, and
// a line being added in place has no break yet, so a last line without one is left out. After a
// failed read the lines handed over are not the whole file.
LinesRead ReadFinishedLines(const std::string& path,
                            const std::function<void(std::string_view line)>& take);

// Replaces the file atomically where it really is (links followed): on any failure the old content
// stays whole and the result is false. Needs the right to write the file itself. Where the folder
// takes no new entry or refuses the rename, or a new file could not keep the old one's owner and
// mode, the file is written in place instead, after room for it is claimed. False too when the new
// content is in place but the folder could not be flushed, so it may not outlast a crash. The new
// files that killed saves left in the folder are removed first (SaveLines and AppendLine alike).
bool SaveLines(const LineList& lines, const std::string& path);

// Adds a line at the end under an exclusive lock held from the read to the replacement, so copies
// of the program appending at once lose nothing. Every byte of the old content stays; only its line
// breaks become CR LF. Where the file cannot be replaced, the line is written after the old content
// in place. A file that cannot be read keeps its content. False when the line could not be added:
// the caller keeps it if it must not be lost.
bool AppendLine(const std::string& path, const std::string& line);

// Copies the file byte for byte when no file is found at the destination (both looked for as the
// other routines look, ignoring letter case); the copy appears whole or not at all and never
// replaces a file. False when nothing was copied. Leaves the process's current directory at one
// of the two folders.
bool CopyFileIfAbsent(const std::string& from, const std::string& to);

// Tests count or shorten the pauses between tries; an empty function restores real pauses.
void SetRetryPause(std::function<void(int milliseconds)> pause);
