#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The operating-system side of the text files, which reach the file system through it alone, so
// that a Win32 side can be written beside the POSIX one.
namespace platform {

// The folder part of a path, as the file system names it, always absolute. "\" separates folders
// as "/" does, except inside the name of a folder that exists with it, so a program folder named
// with a "\" is found. A path without a separator lies in the current folder; an empty folder
// part before a separator is the root.
std::string NativeFolder(std::string_view folder, bool hasSeparator);

bool ChangeDirectory(const std::string& nativeFolder);

// The full path of the running program file, or nothing when the system does not tell.
std::string ProgramFilePath();

// The folder of the running program file, without the separator before its name: on POSIX the
// last "/" alone separates, so a program file whose own name holds a "\" is in the right folder.
std::string ProgramFolder();

// The player's own data home, in UTF-8: on POSIX XDG_DATA_HOME, by default (or when it is not an
// absolute path) ~/.local/share; on Windows the Local AppData folder. Empty when the system tells
// no such folder.
std::string PlayerDataHome();

// Called once at start-up: where the system would stop the program over a file call, the call fails
// like any refusal instead, so a save says it failed and the game goes on. On Windows a drive that
// is missing or gone (a floppy or CD drive without its disk, a removed USB stick) would ask for the
// disk in a box; on POSIX a file grown past the account's size limit (ulimit -f) would end the
// program with SIGXFSZ, and ignored, that signal leaves the write to fail with EFBIG.
void FailFileErrorsQuietly();

// Called once at start-up: what the program prints goes out byte for byte, as on POSIX; Windows'
// C library would otherwise turn every LF into CR LF, and the CSV's CR LF into CR CR LF.
void WriteStandardStreamsAsBytes();

// The program's arguments as paths are held: on POSIX as they came; on Windows in UTF-8, from the
// system's own command line, since main's are in the ANSI code page, which loses any name outside
// it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether the system lets this process make and replace files in the folder, as it judges it for
// this process (root may write where the mode bits say no; a read-only mount stops everyone).
bool MayCreateFilesIn(const std::string& nativeFolder);

// Makes the folder and its missing parents, each for this account alone (the XDG rule for the
// folders a program makes in the data home). True when the folder is there afterwards.
bool MakeFolders(const std::string& nativeFolder);

// Whether the folder can be trusted with the player's files: it belongs to this account, and no
// other account may write in it, unless it is sticky. On Windows the profile's own access list
// stands for that.
bool IsOwnFolder(const std::string& nativeFolder);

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

// Where an entry really is, links followed, so that locks and new files go beside the file itself.
// For an absent entry, its folder resolved and its own name. Nothing when the folder is missing or
// the entry is a link that leads nowhere, or one that may not be followed: a link in a folder that
// other accounts may write is followed only when it belongs to this account or to the folder's
// owner, so that nobody can lead a player's game to the player's own files.
std::optional<std::string> RealPath(const std::string& nativePath);

// What a write to the file changes: two equal marks taken some time apart say that nobody wrote or
// replaced the file meanwhile. Only those who may write the file, or replace it in its folder, can
// change it; other entries made and removed in the folder leave it as it is. Missing parts count as
// zero.
using ChangeMark = std::array<std::int64_t, 4>;
ChangeMark ChangeMarkOf(const std::string& realPath);

// The turns that copies of the program take at a file (a real path): readers share, writers
// exclude each other. The lock is on the lock file of the folder where the file really is, made
// when a writer needs it and never replaced, so it stays the same object while saves replace the
// file. A lock is taken only through a descriptor open for writing, and the lock file lets exactly
// those who may write the folder read and write it, so an account that may only read the folder or
// the file has nothing to lock against the player's writes. Where the folder can hold no lock file
// (it takes no new entry) or this process may not write the one there, the file itself is locked,
// the same way; on Windows, which writes such a file in place sharing it with nobody, nothing is.
class FileLock {
public:
    enum class State {
        Held,     // this process has it
        Busy,     // another process has it; a later try may get it
        Without,  // no lock can be had here (a reader that may not write, a file system that
                  // refuses locks); the caller goes on without one, as a save replaces the file
                  // whole
        Refused,  // nothing can be written here (a read-only file system); no try changes that
    };

    // Waits up to waitMilliseconds in the lock's queue, so that processes which only take turns
    // are all served; 0 does not wait.
    static FileLock Acquire(const std::string& realPath, bool exclusive, int waitMilliseconds);
    FileLock(FileLock&& other) noexcept
        : state_(other.state_), descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

    State state() const { return state_; }

private:
    FileLock(State state, int descriptor) : state_(state), descriptor_(descriptor) {}
    State state_;
    int descriptor_;
};

// The name of the lock file.
inline constexpr const char* kLockFileName = ".sochtilka.lock";

// CannotOpen: not opened now, and a later try may succeed (another program holds the file, the
// right to read it may be given). Failed: no try will read it (not a regular file, no such folder,
// too many links), or a read error.
enum class ReadOutcome { Read, CannotOpen, Failed };

// Opens a regular file without blocking and hands it over in pieces of pieceSize bytes, each piece
// full but the last. A file that turns out not to be regular, or a read error, fails the read.
ReadOutcome ReadPieces(const std::string& nativePath, std::size_t pieceSize,
                       const std::function<void(std::string_view piece)>& take);

// One try; an existing entry of any kind is left alone.
bool CreateEmptyFile(const std::string& nativePath);

enum class WriteOutcome {
    Done,
    NotNow,       // nothing changed; a later try may succeed
    Failed,       // nothing changed; no later try will do better (not a regular file, a read-only
                  // file system, no room, a write refused for size)
    InPlaceOnly,  // nothing changed; the file can be written, but only in place
    Unflushed,    // the new content is in place, but the folder could not be flushed
};

// A new file beside the target (a real path), renamed over it once written whole, so a failed
// write, a full disk or a crash leaves the old content whole; on Windows the system's replacement
// puts it there, keeping the old file's owner, access list, attributes and creation time.
// Discarded unless committed.
class ReplacementFile {
public:
    // NotNow when this process may not write the target now (its own right, or the read-only
    // bit, which binds root too; another program holds it) or no new file can be made beside it.
    // Failed when the target is not a regular file, the file system is read-only or has no room.
    // InPlaceOnly when the target can be written but the folder takes no new entry, or a new file
    // could not keep the target's owner and mode.
    static ReplacementFile Create(const std::string& realPath);
    ReplacementFile(ReplacementFile&& other) noexcept
        : status_(other.status_),
          descriptor_(std::exchange(other.descriptor_, -1)),
          temporary_(std::move(other.temporary_)),
          target_(std::move(other.target_)) {}
    ReplacementFile& operator=(ReplacementFile&& other) = delete;
    ~ReplacementFile();

    // Done when the new file is ready for the content.
    WriteOutcome status() const { return status_; }
    // False when the bytes could not all be written.
    bool Write(std::string_view bytes);
    // Flushes the new file and puts it in the target's place; InPlaceOnly when the folder refuses
    // the rename, NotNow when another program holding the target refuses it, Unflushed when the
    // folder could not be flushed after it.
    WriteOutcome Commit();

private:
    ReplacementFile(WriteOutcome status, int descriptor, std::string temporary, std::string target)
        : status_(status),
          descriptor_(descriptor),
          temporary_(std::move(temporary)),
          target_(std::move(target)) {}
    WriteOutcome status_;
    int descriptor_;
    std::string temporary_;
    std::string target_;
};

// The target itself written, for when it cannot be replaced. atEnd: the bytes go after the old
// content, which stays whole (an append-only file takes nothing else); otherwise they overwrite it
// from the start and Commit cuts off what is left of the old content.
class FileInPlace {
public:
    // Nothing when this process may not write the file in that way; refusal then tells whether a
    // later try may succeed (NotNow) or none will (Failed).
    static std::optional<FileInPlace> Open(const std::string& realPath, bool atEnd,
                                           WriteOutcome* refusal = nullptr);
    FileInPlace(FileInPlace&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)),
          atEnd_(other.atEnd_),
          written_(other.written_) {}
    FileInPlace& operator=(FileInPlace&& other) = delete;
    ~FileInPlace();

    // Claims room for the new content first, so a full disk or the size limit shows before any
    // old byte is overwritten. False when there is no room.
    bool Reserve(std::uint64_t size);
    // The old content's last byte, or nothing for an empty file.
    std::optional<char> LastByte() const;
    bool Write(std::string_view bytes);
    // Cuts (unless atEnd) and flushes the file.
    bool Commit();

private:
    FileInPlace(int descriptor, bool atEnd) : descriptor_(descriptor), atEnd_(atEnd) {}
    int descriptor_;
    bool atEnd_;
    std::uint64_t written_ = 0;
};

// The names of the new files of ReplacementFile, short whatever the file's name: the prefix, the
// writer's process ID, "-" and a number. The prefix names the program, so that no file of the
// player's is ever taken for one of them.
inline constexpr std::string_view kNewFilePrefix = ".~sochtilka-";
std::string NewFileName(unsigned long processId, unsigned number);
bool IsNewFileName(std::string_view name);

// Removes the new files that saves killed before they finished left in the folder. Called while
// the folder's lock file is held exclusively, so no save of this program is between making its new
// file and locking it; a new file that is locked (on Windows: open, shared with nobody) belongs to
// a writer that lives, and stays.
void RemoveAbandonedNewFiles(const std::string& nativeFolder);

void PauseMilliseconds(int milliseconds);

// Tests make a call fail as some systems make it fail: a file system that refuses locks (NFS
// without its lock service), a folder that cannot be flushed, a new file whose owner cannot be set,
// a folder that takes no new entry (a program folder the player may not write, for one where root
// runs the tests).
enum class Refusal { Lock, FolderFlush, KeepOwner, NewEntry };
void SetRefused(Refusal call, bool refused);

}  // namespace platform
