#include "textfiles.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <optional>

#include "cp1251.h"
#include "paths.h"
#include "platformfiles.h"
#include "randomgen.h"

namespace {

std::function<void(int)>& RetryPause() {
    static std::function<void(int)> pause;
    return pause;
}

void PauseBeforeNextTry() {
    const int milliseconds = RandomBelow(10);
    if (RetryPause()) {
        RetryPause()(milliseconds);
    } else {
        platform::PauseMilliseconds(milliseconds);
    }
}

enum class Try { Done, Again, Failed };

// Up to kFileTries tries, a random pause after every failed one, the last one too.
bool WithRetries(const std::function<Try()>& attempt) {
    for (int i = 0; i < kFileTries; ++i) {
        switch (attempt()) {
            case Try::Done:
                return true;
            case Try::Failed:
                return false;
            case Try::Again:
                PauseBeforeNextTry();
                break;
        }
    }
    return false;
}

// Names compare in Windows-1251 with LowerCaseRu, as the program always has; a name that has no
// Windows-1251 form can only match itself byte for byte.
std::string NameKey(std::string_view nativeName) {
    const QString unicode =
        QString::fromUtf8(nativeName.data(), static_cast<qsizetype>(nativeName.size()));
    const bool hasForm = std::all_of(unicode.begin(), unicode.end(), HasCp1251Form);
    return hasForm ? "w" + LowerCaseRu(ToCp1251(unicode)) : "b" + std::string(nativeName);
}

std::string NativeFolderOf(const std::string& path) {
    return platform::NativePath(FolderOf(path)) + "/";
}

// The entry of the folder that is the file: found by a scan that ignores letter case, so a stored
// "ИСТОРИЯ.TXT" is the file "История.txt" and no second file appears beside it.
std::optional<std::string> FindEntry(const std::string& nativeFolder, const std::string& path) {
    const std::string wanted = NameKey(FileNameOf(path));
    std::optional<std::string> found;
    platform::ScanFolder(nativeFolder, [&](std::string_view name, std::uint32_t attributes) {
        if (IsAcceptedAttribute(attributes) && NameKey(name) == wanted) {
            found = nativeFolder + std::string(name);
            return true;
        }
        return false;
    });
    return found;
}

// FileExistsNoCase with the entry it found.
std::optional<std::string> FindFileNoCase(const std::string& path) {
    const std::string folder = NativeFolderOf(path);
    if (!platform::ChangeDirectory(folder)) {
        return std::nullopt;
    }
    return FindEntry(folder, path);
}

// Reads the file at one try: the bytes of each piece before its first zero byte, joined.
Try ReadJoined(const std::string& nativePath, std::string& text) {
    text.clear();
    const auto outcome = platform::ReadPieces(nativePath, kFilePieceSize, [&](std::string_view piece) {
        const void* zero = std::memchr(piece.data(), '\0', piece.size());
        const std::size_t counted =
            zero == nullptr ? piece.size() : static_cast<const char*>(zero) - piece.data();
        text.append(piece.data(), counted);
    });
    switch (outcome) {
        case platform::ReadOutcome::Read:
            return Try::Done;
        case platform::ReadOutcome::CannotOpen:
            return Try::Again;
        case platform::ReadOutcome::Failed:
            break;
    }
    return Try::Failed;
}

Try Replace(const std::string& nativePath, std::string_view content) {
    switch (platform::ReplaceFile(nativePath, content, kFilePieceSize)) {
        case platform::ReplaceOutcome::Replaced:
            return Try::Done;
        case platform::ReplaceOutcome::CannotCreate:
            return Try::Again;
        case platform::ReplaceOutcome::Failed:
            break;
    }
    return Try::Failed;
}

std::optional<platform::FolderLock> AcquireLock(const std::string& nativeFolder, bool exclusive) {
    std::optional<platform::FolderLock> lock;
    WithRetries([&] {
        lock = platform::FolderLock::TryAcquire(nativeFolder, exclusive);
        return lock ? Try::Done : Try::Again;
    });
    return lock;
}

}  // namespace

void SetRetryPause(std::function<void(int milliseconds)> pause) { RetryPause() = std::move(pause); }

bool IsAcceptedAttribute(std::uint32_t attributes) {
    return std::find(AcceptedAttributes.begin(), AcceptedAttributes.end(), attributes) !=
           AcceptedAttributes.end();
}

bool FileExistsNoCase(const std::string& path) { return FindFileNoCase(path).has_value(); }

void EnsureFile(const std::string& path) {
    if (!FileExistsNoCase(path)) {
        platform::CreateEmptyFile(platform::NativePath(path));
    }
}

bool LoadLines(LineList& lines, const std::string& path) {
    const std::optional<std::string> file = FindFileNoCase(path);
    if (!file) {
        lines.clear();
        return false;
    }
    const std::string folder = NativeFolderOf(path);
    std::string text;
    const bool read = WithRetries([&] {
        const auto lock = platform::FolderLock::TryAcquire(folder, false);
        return lock ? ReadJoined(*file, text) : Try::Again;
    });
    if (read) {
        lines = SplitLines(text);
    }
    return read;
}

bool SaveLines(const LineList& lines, const std::string& path) {
    const std::string folder = NativeFolderOf(path);
    const std::string target = FindEntry(folder, path).value_or(platform::NativePath(path));
    const std::string content = JoinLines(lines);
    return WithRetries([&] {
        const auto lock = platform::FolderLock::TryAcquire(folder, true);
        return lock ? Replace(target, content) : Try::Again;
    });
}

void AppendLine(const std::string& path, const std::string& line) {
    EnsureFile(path);
    const std::optional<std::string> file = FindFileNoCase(path);
    if (!file) {
        return;
    }
    // Held from the load to the save, so a line that another copy appends meanwhile is not lost.
    const auto lock = AcquireLock(NativeFolderOf(path), true);
    if (!lock) {
        return;
    }
    std::string text;
    if (!WithRetries([&] { return ReadJoined(*file, text); })) {
        return;
    }
    text = JoinLines(SplitLines(text)) + line + "\r\n";
    WithRetries([&] { return Replace(*file, text); });
}
