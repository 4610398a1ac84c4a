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

std::string NativeFolderOf(const std::string& nativePath) {
    const std::size_t slash = nativePath.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : nativePath.substr(0, slash);
}

// The tries of one call, shared by waiting for the lock and by opening the file: kFileTries while
// nothing happens to the file, and never more than kLockTries in all.
class Tries {
public:
    // Up to the tries left, a random pause after every failed one, the last one too.
    bool Run(const std::function<Try()>& attempt) {
        for (;;) {
            switch (attempt()) {
                case Try::Done:
                    return true;
                case Try::Failed:
                    return false;
                case Try::Again:
                    PauseBeforeNextTry();
                    if (--left_ <= 0 || ++tried_ >= kLockTries) {
                        return false;
                    }
                    break;
            }
        }
    }

    // Waits for the file's lock; nothing when it cannot be had: another process kept it, or
    // nothing can be written where the file is. A pause before the next try is spent waiting in
    // the lock's queue. The tries count only while nothing happens to the file, and start again
    // whenever another copy's turn changed it, so copies that only take turns are all served
    // however long their queue, while a lock that one holder keeps through all the tries still
    // fails after their time; whatever happens to the file, the call ends after kLockTries tries
    // in all. What happens elsewhere in the folder counts for nothing.
    std::optional<platform::FileLock> Lock(const std::string& realPath, bool exclusive) {
        using State = platform::FileLock::State;
        platform::ChangeMark last = platform::ChangeMarkOf(realPath);
        for (;;) {
            platform::FileLock lock = platform::FileLock::Acquire(realPath, exclusive, 0);
            if (lock.state() == State::Busy) {
                const int milliseconds = RandomBelow(10);
                if (RetryPause()) {
                    RetryPause()(milliseconds);
                } else {
                    lock = platform::FileLock::Acquire(realPath, exclusive, milliseconds);
                }
            }
            switch (lock.state()) {
                case State::Held:
                case State::Without:
                    return lock;
                case State::Refused:
                    return std::nullopt;
                case State::Busy:
                    break;
            }
            const platform::ChangeMark now = platform::ChangeMarkOf(realPath);
            left_ = now != last ? kFileTries : left_ - 1;  // a turn went by: the count starts again
            last = now;
            if (left_ <= 0 || ++tried_ >= kLockTries) {
                return std::nullopt;
            }
        }
    }

private:
    int left_ = kFileTries;
    int tried_ = 0;
};

// Names compare in Windows-1251 with LowerCaseRu, as the program always has; a name that has no
// Windows-1251 form can only match itself byte for byte.
std::string NameKey(std::string_view nativeName) {
    std::string bytes;
    if (Utf8ToCp1251(nativeName, bytes)) {
        return std::string("w").append(LowerCaseRu(bytes));
    }
    return std::string("b").append(nativeName);
}

// Where a path leads: its folder as the file system names it, and the file's name.
struct Location {
    std::string folder;
    std::string name;
};

std::string Joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path.append(name);
}

Location Locate(const std::string& path) {
    const bool hasSeparator = path.find_first_of("\\/") != std::string::npos;
    return {platform::NativeFolder(FolderOf(path), hasSeparator), FileNameOf(path)};
}

// An entry of the folder with the file's name in any letter case.
struct Entry {
    std::string path;
    bool isFile = false;           // its attributes are accepted
    std::uint32_t attributes = 0;  // as listed; none for a link that leads nowhere
};

// Found by a scan that ignores letter case, so a stored "ИСТОРИЯ.TXT" is the file "История.txt" and
// no second file appears beside it. Without a file, the first entry of any other kind with the
// name, which no routine may replace nor put a file beside.
std::optional<Entry> FindEntry(const Location& at) {
    const std::string wanted = NameKey(at.name);
    std::optional<Entry> found;
    platform::ScanFolder(
        at.folder,
        [&](std::string_view name) {
            const bool match = NameKey(name) == wanted;
            if (match && !found) {
                found = Entry{Joined(at.folder, name), false};
            }
            return match;
        },
        [&](std::string_view name, std::uint32_t attributes) {
            if (!IsAcceptedAttribute(attributes)) {
                if (found && found->path == Joined(at.folder, name)) {
                    found->attributes = attributes;
                }
                return false;
            }
            found = Entry{Joined(at.folder, name), true, attributes};
            return true;
        });
    return found;
}

struct Lookup {
    Location at;
    bool folderEntered = false;
    std::optional<Entry> entry;
};

// The test for the file, which makes its folder the current directory. A relative path is
// located once per call, before that change.
Lookup LookUp(const Location& at) {
    Lookup found{at, false, std::nullopt};
    found.folderEntered = platform::ChangeDirectory(found.at.folder);
    if (found.folderEntered) {
        found.entry = FindEntry(found.at);
    }
    return found;
}

std::optional<std::string> FileFound(const Lookup& found) {
    if (found.entry && found.entry->isFile) {
        return found.entry->path;
    }
    return std::nullopt;
}

void EnsureFileAt(const Location& at) {
    const Lookup found = LookUp(at);
    if (found.folderEntered && !found.entry) {
        platform::CreateEmptyFile(Joined(found.at.folder, found.at.name));
    }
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

// Reads the file at one try, line by line, without holding its whole text. asSaved tells whether
// its bytes are exactly what a save of those lines writes: no byte skipped, every line ended by
// CR LF. Lines equal to others and as long as they with two bytes after each can only be that.
Try ReadLines(const std::string& nativePath, LineList& lines, bool& asSaved) {
    lines.clear();
    std::uint64_t readBytes = 0;
    std::uint64_t countedBytes = 0;
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    const Try outcome =
        TryOf(platform::ReadPieces(nativePath, kFilePieceSize, [&](std::string_view piece) {
            const std::string_view counted = CountedPart(piece);
            readBytes += piece.size();
            countedBytes += counted.size();
            splitter.Feed(counted);
        }));
    splitter.Finish();
    std::uint64_t savedBytes = 0;
    for (const std::string& line : lines) {
        savedBytes += line.size() + 2;
    }
    asSaved = readBytes == countedBytes && countedBytes == savedBytes;
    return outcome;
}

// Hands text to a file in pieces of kFilePieceSize bytes, only the last one shorter.
class PieceWriter {
public:
    template <typename File>
    explicit PieceWriter(File& file)
        : write_([&file](std::string_view bytes) { return file.Write(bytes); }) {
        staged_.reserve(kFilePieceSize);
    }

    void Append(std::string_view bytes) {
        while (!bytes.empty() && written_) {
            if (staged_.empty() && bytes.size() >= kFilePieceSize) {
                // A whole piece goes from the caller's text as it stands.
                written_ = write_(bytes.substr(0, kFilePieceSize));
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

    void AppendLines(const LineList& lines) {
        for (const std::string& line : lines) {
            AppendLine(line);
        }
    }

    // False when any piece failed to go in whole.
    bool Finish() {
        Flush();
        return written_;
    }

private:
    void Flush() {
        if (written_ && !staged_.empty()) {
            written_ = write_(staged_);
        }
        staged_.clear();
    }

    std::function<bool(std::string_view)> write_;
    std::string staged_;
    bool written_ = true;
};

// What a replacement's outcome means for the try. Once the new content is in place nothing is
// tried again, so an append never adds its line twice.
Try Committed(platform::WriteOutcome outcome, const std::function<Try()>& inPlace) {
    switch (outcome) {
        case platform::WriteOutcome::Done:
            return Try::Done;
        case platform::WriteOutcome::InPlaceOnly:
            return inPlace();
        case platform::WriteOutcome::NotNow:
            return Try::Again;  // the old content stands: the whole try goes again
        case platform::WriteOutcome::Failed:
        case platform::WriteOutcome::Unflushed:
            break;
    }
    return Try::Failed;
}

// What a refusal to open or replace the file means for the try.
Try TryOf(platform::WriteOutcome refusal) {
    return refusal == platform::WriteOutcome::NotNow ? Try::Again : Try::Failed;
}

// No room, or the size limit, is a failed save: no later try of this call finds more.
Try SaveInPlace(const std::string& realPath, const LineList& lines) {
    platform::WriteOutcome refusal = platform::WriteOutcome::Failed;
    std::optional<platform::FileInPlace> file =
        platform::FileInPlace::Open(realPath, false, &refusal);
    if (!file) {
        return TryOf(refusal);
    }
    std::uint64_t size = 0;
    for (const std::string& line : lines) {
        size += line.size() + 2;
    }
    if (!file->Reserve(size)) {
        return Try::Failed;
    }
    PieceWriter writer(*file);
    writer.AppendLines(lines);
    return writer.Finish() && file->Commit() ? Try::Done : Try::Failed;
}

// A new file written by fill and put in the old one's place; where the old file may only be
// written in place, inPlace writes it instead. fill may give up the try.
Try ReplaceTry(const std::string& realPath, const std::function<Try(PieceWriter&)>& fill,
               const std::function<Try()>& inPlace) {
    platform::ReplacementFile file = platform::ReplacementFile::Create(realPath);
    if (file.status() == platform::WriteOutcome::InPlaceOnly) {
        return inPlace();
    }
    if (file.status() != platform::WriteOutcome::Done) {
        return TryOf(file.status());
    }
    PieceWriter writer(file);
    const Try filled = fill(writer);
    if (filled != Try::Done) {
        return filled;
    }
    return writer.Finish() ? Committed(file.Commit(), inPlace) : Try::Failed;
}

Try SaveTry(const std::string& realPath, const LineList& lines) {
    return ReplaceTry(
        realPath,
        [&](PieceWriter& writer) {
            writer.AppendLines(lines);
            return Try::Done;
        },
        [&] { return SaveInPlace(realPath, lines); });
}

// Only the new line goes in, after the old content as it stands.
Try AppendInPlace(const std::string& realPath, const std::string& line) {
    platform::WriteOutcome refusal = platform::WriteOutcome::Failed;
    std::optional<platform::FileInPlace> file =
        platform::FileInPlace::Open(realPath, true, &refusal);
    if (!file) {
        return TryOf(refusal);
    }
    const std::optional<char> last = file->LastByte();
    const bool lineOpen = last && *last != '\r' && *last != '\n';
    const std::string text = (lineOpen ? "\r\n" : "") + line + "\r\n";
    if (!file->Reserve(text.size())) {
        return Try::Failed;
    }
    return file->Write(text) && file->Commit() ? Try::Done : Try::Failed;
}

// The old content goes into the new file as it is read, so even a long history is never held
// whole, and byte for byte: only line breaks become CR LF. A file that cannot be read whole is
// left as it is.
Try AppendTry(const std::string& realPath, const std::string& line) {
    return ReplaceTry(
        realPath,
        [&](PieceWriter& writer) {
            CrLfNormalizer normalizer([&writer](std::string_view text) { writer.Append(text); });
            const Try read = TryOf(platform::ReadPieces(
                realPath, kFilePieceSize, [&](std::string_view piece) { normalizer.Feed(piece); }));
            if (read == Try::Done) {
                normalizer.Finish();
                writer.AppendLine(line);
            }
            return read;
        },
        [&] { return AppendInPlace(realPath, line); });
}

// The lock is taken where the file really is, so copies that reach it through a link, or through
// another name of its folder, exclude each other too.
bool WriteUnderLock(const std::string& target,
                    const std::function<Try(const std::string& realPath)>& attempt) {
    // A link that leads nowhere or may not be followed, too many links, no such folder: no try
    // changes that. A link that leads nowhere is never replaced by a file, like any entry that is
    // not one.
    const std::optional<std::string> real = platform::RealPath(target);
    if (!real) {
        return false;
    }
    Tries tries;
    const auto lock = tries.Lock(*real, true);
    if (!lock) {
        return false;
    }
    // Each save tidies away what saves killed earlier left in the folder, while no other copy is
    // between making its new file and locking it.
    if (lock->state() == platform::FileLock::State::Held) {
        platform::RemoveAbandonedNewFiles(NativeFolderOf(*real));
    }
    return tries.Run([&] { return attempt(*real); });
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
    return FileFound(LookUp(Locate(path))).has_value();
}

std::optional<std::string> FoundFilePath(const std::string& path) {
    return FileFound(LookUp(Locate(path)));
}

void EnsureFile(const std::string& path) {
    EnsureFileAt(Locate(path));
}

bool LoadLines(LineList& lines, const std::string& path) {
    bool asSaved = false;
    return LoadLines(lines, path, asSaved);
}

bool LoadLines(LineList& lines, const std::string& path, bool& asSaved) {
    asSaved = false;
    const std::optional<std::string> file = FileFound(LookUp(Locate(path)));
    if (!file) {
        lines.clear();
        return false;
    }
    const std::string real = platform::RealPath(*file).value_or(*file);
    Tries tries;
    const auto lock = tries.Lock(real, false);
    LineList loaded;
    bool loadedAsSaved = false;
    if (!lock || !tries.Run([&] { return ReadLines(real, loaded, loadedAsSaved); })) {
        return false;
    }
    lines = std::move(loaded);
    asSaved = loadedAsSaved;
    return true;
}

LinesRead ReadFinishedLines(const std::string& path,
                            const std::function<void(std::string_view line)>& take) {
    const std::optional<std::string> file = FileFound(LookUp(Locate(path)));
    if (!file) {
        return LinesRead::Absent;
    }
    Tries tries;
    const bool read = tries.Run([&] {
        LineSplitter splitter(take, kLongestLine);
        return TryOf(platform::ReadPieces(*file, kFilePieceSize,
                                          [&](std::string_view piece) { splitter.Feed(piece); }));
    });
    return read ? LinesRead::Read : LinesRead::Failed;
}

bool SaveLines(const LineList& lines, const std::string& path) {
    const Location at = Locate(path);
    if (at.name.empty()) {
        return false;  // a folder is no file, and no try makes it one
    }
    const std::optional<Entry> entry = FindEntry(at);
    if (entry && (entry->attributes & (platform::kDirectory | platform::kDevice)) != 0) {
        return false;  // a folder or a FIFO with the file's name: no try makes it a file
    }
    const std::string target = entry ? entry->path : Joined(at.folder, at.name);
    return WriteUnderLock(target,
                          [&](const std::string& realPath) { return SaveTry(realPath, lines); });
}

bool CopyFileIfAbsent(const std::string& from, const std::string& to) {
    // Both located before looking for the source moves the current folder.
    const Location fromAt = Locate(from);
    const Location at = Locate(to);
    if (at.name.empty()) {
        return false;  // a folder is no file, and no try makes it one
    }
    const std::optional<std::string> source = FileFound(LookUp(fromAt));
    const std::optional<std::string> target = platform::RealPath(Joined(at.folder, at.name));
    if (!source || !target) {
        return false;
    }
    // Under the lock a save takes, so a copy of the program that starts at the same moment and
    // has already made the file keeps it.
    Tries tries;
    const auto lock = tries.Lock(*target, true);
    if (!lock || LookUp(at).entry) {
        return false;
    }
    platform::ReplacementFile file = platform::ReplacementFile::Create(*target);
    if (file.status() != platform::WriteOutcome::Done) {
        return false;
    }
    bool written = true;
    const platform::ReadOutcome read = platform::ReadPieces(
        *source, kFilePieceSize,
        [&](std::string_view piece) { written = written && file.Write(piece); });
    return read == platform::ReadOutcome::Read && written &&
           file.Commit() == platform::WriteOutcome::Done;
}

bool AppendLine(const std::string& path, const std::string& line) {
    const Location at = Locate(path);
    EnsureFileAt(at);
    const std::optional<std::string> file = FileFound(LookUp(at));
    return file && WriteUnderLock(*file, [&](const std::string& realPath) {
               return AppendTry(realPath, line);
           });
}
