#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The operating-system side of the text files. Nothing else in the program calls the file system,
// so a Win32 side can be written beside the POSIX one.
namespace platform {

// Paths use "\" as well as "/"; the file system gets "/".
std::string NativePath(std::string_view path);

bool ChangeDirectory(const std::string& nativeFolder);

// The full path of the running program file, or nothing when the system does not tell.
std::string ProgramFilePath();

// Attribute values as a Windows directory listing reports them: a regular file is archive, plus
// read-only when its owner may not write it, plus hidden for a dot name; a directory is directory;
// FIFOs, sockets and devices are device, so no caller ever opens one. Dangling links give nothing.
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kArchive = 0x20;
inline constexpr std::uint32_t kDevice = 0x40;

// Calls visit, in listing order, for each entry whose name wanted accepts, until visit returns
// true. Only those entries are examined for their attributes. False when the folder cannot be
// listed.
bool ScanFolder(const std::string& nativeFolder,
                const std::function<bool(std::string_view name)>& wanted,
                const std::function<bool(std::string_view name, std::uint32_t attributes)>& visit);

// Readers share and writers exclude each other. The lock is on the folder, which stays the same
// object while a save replaces the file inside it. Never waits: a conflict is a failed try.
class FolderLock {
public:
    static std::optional<FolderLock> TryAcquire(const std::string& nativeFolder, bool exclusive);
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    ~FolderLock();

private:
    explicit FolderLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

enum class ReadOutcome { Read, CannotOpen, Failed };

// Opens a regular file without blocking and hands it over in pieces of pieceSize bytes, each piece
// full but the last. A file that turns out not to be regular, or a read error, fails the read.
ReadOutcome ReadPieces(const std::string& nativePath, std::size_t pieceSize,
                       const std::function<void(std::string_view piece)>& take);

// One try; an existing entry of any kind is left alone.
bool CreateEmptyFile(const std::string& nativePath);

// A new file beside the target, renamed over it once written whole, so a failed write, a full disk
// or a crash leaves the old content whole. Discarded unless committed.
class ReplacementFile {
public:
    // Nothing when the target is read-only or not a regular file, or the new file cannot be made.
    // A link is followed: the file it names gets the new content and the link stays a link.
    static std::optional<ReplacementFile> Create(const std::string& nativePath);
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) = delete;
    ~ReplacementFile();

    // False when the bytes could not all be written.
    bool Write(std::string_view bytes);
    // Flushes the new file to the disk and puts it in the target's place.
    bool Commit();

private:
    ReplacementFile(int descriptor, std::string temporary, std::string target);
    int descriptor_;
    std::string temporary_;
    std::string target_;
};

void PauseMilliseconds(int milliseconds);

}  // namespace platform
