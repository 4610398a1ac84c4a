#include "textfiles/textfiles.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/platformfiles.h"
#include "textfiles/cp1251.h"
#include "textfiles/paths.h"
#include "textfiles/randomgen.h"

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
    std::string bytes;
    const bool hasForm = Utf8ToCp1251(nativeName, bytes);
    return hasForm ? "w" + LowerCaseRu(bytes) : "b" + std::string(nativeName);
}

std::string NativeFolderOf(const std::string& path) {
    return platform::NativePath(FolderOf(path)) + "/";
}

// The entry of the folder that is the file: found by a scan that ignores letter case, so a stored
// "ИСТОРИЯ.TXT" is the file "История.txt" and no second file appears beside it.
std::optional<std::string> FindEntry(const std::string& nativeFolder, const std::string& path) {
    const std::string wanted = NameKey(FileNameOf(path));
    std::optional<std::string> found;
    platform::ScanFolder(
        nativeFolder, [&](std::string_view name) { return NameKey(name) == wanted; },
        [&](std::string_view name, std::uint32_t attributes) {
            if (!IsAcceptedAttribute(attributes)) {
                return false;
            }
            found = nativeFolder + std::string(name);
            return true;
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

// Of each piece that a read hands over, the bytes before its first zero byte count.
std::string_view CountedPart(std::string_view piece) {
    const void* zero = std::memchr(piece.data(), '\0', piece.size());
    return zero == nullptr ? piece : piece.substr(0, static_cast<const char*>(zero) - piece.data());
}

Try TryOf(platform::ReadOutcome outcome) {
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

// Reads the file at one try, line by line, without holding its whole text.
Try ReadLines(const std::string& nativePath, LineList& lines) {
    lines.clear();
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    const Try outcome =
        TryOf(platform::ReadPieces(nativePath, kFilePieceSize, [&](std::string_view piece) {
            splitter.Feed(CountedPart(piece));
        }));
    splitter.Finish();
    return outcome;
}

// Hands text to the new file in pieces of kFilePieceSize bytes, only the last one shorter.
class PieceWriter {
public:
    explicit PieceWriter(platform::ReplacementFile& file) : file_(file) {
        staged_.reserve(kFilePieceSize);
    }

    void Append(std::string_view bytes) {
        while (!bytes.empty() && written_) {
            if (staged_.empty() && bytes.size() >= kFilePieceSize) {
                // A whole piece goes from the caller's text as it stands.
                written_ = file_.Write(bytes.substr(0, kFilePieceSize));
                bytes.remove_prefix(kFilePieceSize);
                continue;
            }
            const std::size_t taken = std::min(bytes.size(), kFilePieceSize - staged_.size());
            staged_.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            if (staged_.size() == kFilePieceSize) {
                Flush();
            }
        }
    }

    void AppendLine(std::string_view line) {
        Append(line);
        Append("\r\n");
    }

    // False when any piece failed to go in whole.
    bool Finish() {
        Flush();
        return written_;
    }

private:
    void Flush() {
        if (written_ && !staged_.empty()) {
            written_ = file_.Write(staged_);
        }
        staged_.clear();
    }

    platform::ReplacementFile& file_;
    std::string staged_;
    bool written_ = true;
};

// One try at replacing the file with what write hands over; write may end the try early.
Try Replace(const std::string& nativePath, const std::function<Try(PieceWriter&)>& write) {
    std::optional<platform::ReplacementFile> file = platform::ReplacementFile::Create(nativePath);
    if (!file) {
        return Try::Again;
    }
    PieceWriter writer(*file);
    const Try written = write(writer);
    if (written != Try::Done) {
        return written;
    }
    return writer.Finish() && file->Commit() ? Try::Done : Try::Failed;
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

void SetRetryPause(std::function<void(int milliseconds)> pause) {
    RetryPause() = std::move(pause);
}

bool IsAcceptedAttribute(std::uint32_t attributes) {
    return std::find(AcceptedAttributes.begin(), AcceptedAttributes.end(), attributes) !=
           AcceptedAttributes.end();
}

bool FileExistsNoCase(const std::string& path) {
    return FindFileNoCase(path).has_value();
}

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
    LineList loaded;
    const bool read = WithRetries([&] {
        const auto lock = platform::FolderLock::TryAcquire(folder, false);
        return lock ? ReadLines(*file, loaded) : Try::Again;
    });
    if (read) {
        lines = std::move(loaded);
    }
    return read;
}

bool SaveLines(const LineList& lines, const std::string& path) {
    const std::string folder = NativeFolderOf(path);
    const std::string target = FindEntry(folder, path).value_or(platform::NativePath(path));
    return WithRetries([&] {
        const auto lock = platform::FolderLock::TryAcquire(folder, true);
        if (!lock) {
            return Try::Again;
        }
        return Replace(target, [&](PieceWriter& writer) {
            for (const std::string& line : lines) {
                writer.AppendLine(line);
            }
            return Try::Done;
        });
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
    // The old lines go into the new file as they are read, just as a load and a save would leave
    // them, so even a long history is never held whole. A file that cannot be read whole is left
    // as it is.
    WithRetries([&] {
        return Replace(*file, [&](PieceWriter& writer) {
            CrLfNormalizer normalizer([&writer](std::string_view text) { writer.Append(text); });
            const Try read =
                TryOf(platform::ReadPieces(*file, kFilePieceSize, [&](std::string_view piece) {
                    normalizer.Feed(CountedPart(piece));
                }));
            normalizer.Finish();
            writer.AppendLine(line);
            return read;
        });
    });
}
