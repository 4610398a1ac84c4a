#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/platformfiles.h"

// Paths are UTF-8 in the program and UTF-16 at every call into the system, so a folder whose name
// has no Windows-1251 form works as well as any other.
//
// The header keeps a handle in an int: kernel handles have 32 significant bits on 64-bit Windows
// (HandleToLong and LongToHandle exist for that), and INVALID_HANDLE_VALUE becomes -1, the header's
// "none".

namespace platform {

namespace {

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

int ToInt(HANDLE handle) {
    return HandleToLong(handle);
}

HANDLE ToHandle(int descriptor) {
    return LongToHandle(descriptor);
}

std::array<bool, 4>& Refusals() {
    static std::array<bool, 4> refused{};
    return refused;
}

bool IsRefused(Refusal call) {
    return Refusals()[static_cast<std::size_t>(call)];
}

// The program's paths take "/" between folders, as the text files join them; the system takes it
// as well as "\".
std::string WithSlashes(std::wstring_view wide) {
    std::string path = Utf8(wide);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::wstring InFolder(const std::string& nativeFolder, std::wstring_view name) {
    std::wstring path = Wide(nativeFolder);
    if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) {
        path += L'/';
    }
    return path += name;
}

// A drive letter alone names that drive's current folder, not its root.
std::wstring FolderPart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) {
        return L".";
    }
    std::wstring folder = Wide(path.substr(0, separator));
    if (folder.empty() || folder.back() == L':') {
        folder += L'\\';
    }
    return folder;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return {};
    }
    full.resize(length);
    return full;
}

// The path of an existing entry with every link and short name resolved.
std::optional<std::string> FinalPath(const std::wstring& path) {
    const HANDLE entry =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(entry, final.data(), static_cast<DWORD>(final.size()),
                                             VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleW(entry, final.data(), static_cast<DWORD>(final.size()),
                                           VOLUME_NAME_DOS);
    }
    CloseHandle(entry);
    if (length == 0 || length >= final.size()) {
        return std::nullopt;
    }
    final.resize(length);
    // The system hands the long-path form; the program's calls take the ordinary one.
    constexpr std::wstring_view kNetwork = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kLocal = L"\\\\?\\";
    if (final.starts_with(kNetwork)) {
        final.replace(0, kNetwork.size(), L"\\\\");
    } else if (final.starts_with(kLocal)) {
        final.erase(0, kLocal.size());
    }
    return WithSlashes(final);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Another program holds the file in a way that keeps this one out, for now.
bool IsSharingRefusal(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// A refusal that a later try may not meet: another program's hold on the file, the right to it
// that may be given meanwhile (a read-only file is tried through every try), a file being replaced
// or made. A read-only medium, a missing folder, too many links or a name that is no file's stay as
// they are however often they are tried.
bool LaterTryMayPass(DWORD error) {
    return IsSharingRefusal(error) || error == ERROR_ACCESS_DENIED ||
           error == ERROR_FILE_NOT_FOUND || error == ERROR_TOO_MANY_OPEN_FILES;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A name of this process's own, made exclusively, so no other entry is ever opened or replaced.
HANDLE CreateOwnFile(const std::string& nativeFolder, DWORD attributes, std::string& made) {
    static unsigned counter = 0;
    if (IsRefused(Refusal::NewEntry)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = NewFileName(GetCurrentProcessId(), ++counter);
        const std::wstring path = InFolder(nativeFolder, Wide(name));
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                        CREATE_NEW, attributes, nullptr);
        if (file == INVALID_HANDLE_VALUE &&
            (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) {
            continue;
        }
        made = WithSlashes(path);
        return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Tries at the lock until waitMilliseconds have passed, for a system that does not queue requests.
bool PollLock(HANDLE file, DWORD flags, int waitMilliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(waitMilliseconds);
    for (;;) {
        OVERLAPPED start = {};
        if (LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
            return true;
        }
        if (GetTickCount64() >= end) {
            return false;
        }
        Sleep(1);
    }
}

// LockFileEx that waits at most waitMilliseconds, queued as the system queues lock requests.
bool LockWithin(HANDLE file, bool exclusive, int waitMilliseconds) {
    const DWORD flags = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) |
                        (waitMilliseconds > 0 ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    OVERLAPPED start = {};
    start.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (start.hEvent == nullptr) {
        return false;
    }
    // Windows marks a queued request pending; wine queues none and leaves this mark, so that its
    // "pending" request would never be granted, nor its status ever told.
    constexpr ULONG_PTR kUntouched = ~ULONG_PTR{0};
    start.Internal = kUntouched;
    bool locked = LockFileEx(file, flags, 0, 1, 0, &start) != 0;
    if (!locked && GetLastError() == ERROR_IO_PENDING) {
        if (start.Internal == kUntouched) {
            locked = PollLock(file, flags, waitMilliseconds);
        } else {
            DWORD unused = 0;
            if (WaitForSingleObject(start.hEvent, static_cast<DWORD>(waitMilliseconds)) !=
                WAIT_OBJECT_0) {
                CancelIoEx(file, &start);
            }
            // After a cancel the request may still have been granted just before it.
            locked = GetOverlappedResult(file, &start, &unused, TRUE) != 0;
        }
    }
    CloseHandle(start.hEvent);
    return locked;
}

// Wine's ReplaceFileW moves the old file aside before it moves the new one in, so a crash between
// the two leaves no file under the name, and a refusal leaves the old one's "rf*.tmp" copy in the
// player's folder; it keeps neither access lists nor creation times either. Its rename replaces
// the old file at one stroke, as the system below wine does.
bool UnderWine() {
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// The same refusal comes from a target another program holds, a passing conflict that a later try
// may not meet, and from a folder or target that lets the file be written but not replaced.
WriteOutcome RefusedReplacement(const std::wstring& target, DWORD error) {
    if (IsSharingRefusal(error)) {
        return WriteOutcome::NotNow;
    }
    if (error != ERROR_ACCESS_DENIED) {
        return WriteOutcome::Failed;
    }
    const HANDLE probe =
        CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return WriteOutcome::NotNow;
    }
    const DWORD probed = GetLastError();
    return probed == ERROR_ACCESS_DENIED ? WriteOutcome::InPlaceOnly
           : IsSharingRefusal(probed)    ? WriteOutcome::NotNow
                                         : WriteOutcome::Failed;
}

// The replacement has no write-through of its own: flushing the file that now has the name
// commits the file system's record of the change with it.
bool Flushed(const std::wstring& target) {
    if (IsRefused(Refusal::FolderFlush)) {
        return false;
    }
    const HANDLE file =
        CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return flushed;
}

}  // namespace

std::string NativeFolder(std::string_view folder, bool hasSeparator) {
    // A Windows name never holds "\", so both separators always separate; the folder is taken
    // as the folder part of a path inside it, so a bare drive or nothing names a root.
    const std::wstring full =
        FullPath(hasSeparator ? FolderPart(std::string(folder) + "/x") : std::wstring(L"."));
    return full.empty() ? std::string(".") : WithSlashes(full);
}

bool ChangeDirectory(const std::string& nativeFolder) {
    return SetCurrentDirectoryW(Wide(nativeFolder).c_str()) != 0;
}

std::string ProgramFilePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return Utf8(path);
        }
        path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
    }
}

std::string ProgramFolder() {
    const std::string program = ProgramFilePath();
    const std::size_t separator = program.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : program.substr(0, separator);
}

std::string PlayerDataHome() {
    PWSTR folder = nullptr;
    std::string home;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
        home = Utf8(folder);
    }
    CoTaskMemFree(folder);
    return home;
}

void FailFileErrorsQuietly() {
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void WriteStandardStreamsAsBytes() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!wide || count != argc) {
        return {argv, argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Utf8(wide.get()[i]));
    }
    return arguments;
}

bool ScanFolder(const std::string& nativeFolder,
                const std::function<bool(std::string_view name)>& wanted,
                const std::function<bool(std::string_view name, std::uint32_t attributes)>& visit) {
    WIN32_FIND_DATAW entry;
    const HANDLE listing =
        FindFirstFileExW(InFolder(nativeFolder, L"*").c_str(), FindExInfoBasic, &entry,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE) {
        // The root of an empty drive lists nothing at all, not even "." and "..".
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        const std::string name = Utf8(entry.cFileName);
        if (name == "." || name == ".." || !wanted(name)) {
            continue;
        }
        if (visit(name, entry.dwFileAttributes)) {
            break;
        }
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return true;
}

bool MayCreateFilesIn(const std::string& nativeFolder) {
    // Only trying tells: access lists, a read-only medium and a share's rights all have a say.
    std::string made;
    const HANDLE file = CreateOwnFile(
        nativeFolder, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
        made);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

bool MakeFolders(const std::string& nativeFolder) {
    const std::filesystem::path folder(Wide(nativeFolder));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

bool IsOwnFolder(const std::string& nativeFolder) {
    return IsFolder(Wide(nativeFolder));
}

std::optional<std::string> RealPath(const std::string& nativePath) {
    const std::wstring path = Wide(nativePath);
    if (std::optional<std::string> found = FinalPath(path)) {
        return found;
    }
    const DWORD error = GetLastError();
    // The entry itself there, yet not opened: a link that leads nowhere.
    if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) ||
        GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
    }
    const std::wstring folderPath = FolderPart(nativePath);
    const std::optional<std::string> folder = FinalPath(folderPath);
    if (!folder || !IsFolder(folderPath)) {
        return std::nullopt;
    }
    const std::size_t separator = nativePath.find_last_of("\\/");
    const std::string name =
        separator == std::string::npos ? nativePath : nativePath.substr(separator + 1);
    return Utf8(InFolder(*folder, Wide(name)));
}

ChangeMark ChangeMarkOf(const std::string& realPath) {
    const auto asNumber = [](DWORD high, DWORD low) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
    };
    ChangeMark mark{};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(Wide(realPath).c_str(), GetFileExInfoStandard, &data)) {
        mark[0] = asNumber(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime);
        mark[1] = asNumber(data.nFileSizeHigh, data.nFileSizeLow);
        mark[2] = asNumber(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    }
    return mark;
}

// Windows locks byte ranges of files only, so there is always a lock file. A lock is taken only
// through a handle that may write the lock file: a reader that may not goes without, so that no
// handle for reading alone ever holds a lock against the writers.
FileLock FileLock::Acquire(const std::string& realPath, bool exclusive, int waitMilliseconds) {
    const std::wstring folder = FolderPart(realPath);
    if (!IsFolder(folder)) {
        return FileLock(State::Refused, -1);
    }
    // Only a writer makes it, so that a read makes nothing.
    const DWORD disposition =
        exclusive && !IsRefused(Refusal::NewEntry) ? OPEN_ALWAYS : OPEN_EXISTING;
    const HANDLE file = CreateFileW(InFolder(Utf8(folder), Wide(kLockFileName)).c_str(),
                                    GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, disposition,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A folder that takes no new entry (a program folder) can hold no lock file: no copy can
        // replace a file there, and a file written in place shares nothing while it is written,
        // so the files there can still be read and written safely. A reader that may not write
        // the lock file reads without it, as a save replaces the file whole. Nothing at all is
        // written on a read-only medium.
        const DWORD error = GetLastError();
        if (IsSharingRefusal(error)) {
            return FileLock(State::Busy, -1);
        }
        return FileLock(exclusive && error == ERROR_WRITE_PROTECT ? State::Refused : State::Without,
                        -1);
    }
    if (GetFileType(file) != FILE_TYPE_DISK || IsRefused(Refusal::Lock)) {
        CloseHandle(file);
        return FileLock(State::Without, -1);
    }
    if (!LockWithin(file, exclusive, waitMilliseconds)) {
        // Some network shares lock nothing; anything else is another process's lock.
        const DWORD error = GetLastError();
        CloseHandle(file);
        const bool refused = error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
        return FileLock(refused ? State::Without : State::Busy, -1);
    }
    return FileLock(State::Held, ToInt(file));
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    std::swap(state_, other.state_);
    std::swap(descriptor_, other.descriptor_);
    return *this;
}

FileLock::~FileLock() {
    if (descriptor_ != -1) {
        // Unlocked at once: a lock left to the closing handle goes when the system gets to it.
        OVERLAPPED start = {};
        UnlockFileEx(ToHandle(descriptor_), 0, 1, 0, &start);
        CloseHandle(ToHandle(descriptor_));
    }
}

ReadOutcome ReadPieces(const std::string& nativePath, std::size_t pieceSize,
                       const std::function<void(std::string_view piece)>& take) {
    const std::wstring path = Wide(nativePath);
    // Others may read, write and replace it meanwhile, so that a read never holds up a save; a copy
    // that is writing the file in place shares nothing, so the open fails and the caller tries
    // again.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return !folder && LaterTryMayPass(error) ? ReadOutcome::CannotOpen : ReadOutcome::Failed;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {  // a device name such as CON
        CloseHandle(file);
        return ReadOutcome::Failed;
    }
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    for (bool atEnd = false; !atEnd;) {
        std::size_t filled = 0;
        while (filled < pieceSize) {
            const DWORD wanted =
                static_cast<DWORD>(std::min<std::size_t>(pieceSize - filled, MAXDWORD));
            DWORD got = 0;
            if (!ReadFile(file, piece.get() + filled, wanted, &got, nullptr)) {
                CloseHandle(file);
                return ReadOutcome::Failed;
            }
            if (got == 0) {
                atEnd = true;
                break;
            }
            filled += got;
        }
        if (filled > 0) {
            take(std::string_view(piece.get(), filled));
        }
    }
    CloseHandle(file);
    return ReadOutcome::Read;
}

bool CreateEmptyFile(const std::string& nativePath) {
    if (IsRefused(Refusal::NewEntry)) {
        return false;
    }
    const HANDLE file = CreateFileW(Wide(nativePath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

ReplacementFile ReplacementFile::Create(const std::string& realPath) {
    const auto refuse = [](WriteOutcome why) { return ReplacementFile(why, -1, {}, {}); };
    const auto refuseFor = [&](DWORD error) {
        return refuse(LaterTryMayPass(error) ? WriteOutcome::NotNow : WriteOutcome::Failed);
    };
    const std::wstring target = Wide(realPath);
    const DWORD old = GetFileAttributesW(target.c_str());
    const bool exists = old != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if ((old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
            return refuse(WriteOutcome::Failed);
        }
        if ((old & FILE_ATTRIBUTE_READONLY) != 0) {
            return refuse(WriteOutcome::NotNow);
        }
        // The system's own judgement of the right to write. It shares what a reader of this
        // program's shares, so that a read never holds up a save, but not with a program writing
        // the file, or reading it without letting it be replaced (as the old program's load does):
        // then this try fails and the caller tries again.
        const HANDLE held = CreateFileW(target.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        HANDLE probe = held;
        if (held == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
            // Written in place where it may not be replaced.
            probe = CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0,
                                nullptr);
        }
        if (probe == INVALID_HANDLE_VALUE) {
            return refuseFor(GetLastError());
        }
        const bool regular = GetFileType(probe) == FILE_TYPE_DISK;
        CloseHandle(probe);
        if (!regular) {
            return refuse(WriteOutcome::Failed);
        }
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        return refuseFor(error);
    }
    // The new file takes the old one's place whole, its attributes included.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = exists && (old & kKept) != 0 ? old & kKept : FILE_ATTRIBUTE_NORMAL;
    std::string temporary;
    const HANDLE file = CreateOwnFile(Utf8(FolderPart(realPath)), attributes, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return exists && error == ERROR_ACCESS_DENIED ? refuse(WriteOutcome::InPlaceOnly)
                                                      : refuseFor(error);
    }
    ReplacementFile replacement(WriteOutcome::Done, ToInt(file), std::move(temporary), realPath);
    // Marked for deletion until the commit, so a process killed halfway leaves nothing behind.
    FILE_DISPOSITION_INFO discard = {TRUE};
    if (!SetFileInformationByHandle(file, FileDispositionInfo, &discard, sizeof discard)) {
        return refuse(WriteOutcome::NotNow);
    }
    if (exists && IsRefused(Refusal::KeepOwner)) {
        return refuse(WriteOutcome::InPlaceOnly);  // replacement's destructor removes the entry
    }
    return replacement;
}

void RemoveAbandonedNewFiles(const std::string& nativeFolder) {
    // A live writer holds its new file open and shares it with nobody, so the system refuses to
    // delete that one.
    ScanFolder(
        nativeFolder, [](std::string_view name) { return IsNewFileName(name); },
        [&](std::string_view name, std::uint32_t) {
            DeleteFileW(InFolder(nativeFolder, Wide(name)).c_str());
            return false;
        });
}

ReplacementFile::~ReplacementFile() {
    if (descriptor_ != -1) {
        CloseHandle(ToHandle(descriptor_));
        DeleteFileW(Wide(temporary_).c_str());
    }
}

bool ReplacementFile::Write(std::string_view bytes) {
    return WriteAll(ToHandle(descriptor_), bytes);
}

WriteOutcome ReplacementFile::Commit() {
    FILE_DISPOSITION_INFO keep = {FALSE};
    const bool flushed = FlushFileBuffers(ToHandle(descriptor_)) != 0;
    const bool kept =
        flushed &&
        SetFileInformationByHandle(ToHandle(descriptor_), FileDispositionInfo, &keep, sizeof keep);
    const bool closed = CloseHandle(ToHandle(descriptor_)) != 0;
    descriptor_ = -1;
    const std::wstring temporary = Wide(temporary_);
    if (!kept || !closed) {
        DeleteFileW(temporary.c_str());
        return WriteOutcome::Failed;
    }
    const std::wstring target = Wide(target_);
    // Whether the old file was taken away, leaving the content under the temporary name alone.
    bool onlyCopy = false;
    // An existing file is replaced by the system's own call, which keeps what the old file had
    // beyond its content: its owner and access list, its attributes, its creation time.
    if (!UnderWine() && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr)) {
            return Flushed(target) ? WriteOutcome::Done : WriteOutcome::Unflushed;
        }
        const DWORD error = GetLastError();
        // A file system that has no such call (some network shares) is left to the rename below,
        // and so is a replacement the call could not move in after it had taken the old file
        // away: the new content is then only under the temporary name. Any other refusal leaves
        // the old file whole, as the rename's would.
        onlyCopy = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                   error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
        const bool leftToRename = onlyCopy || error == ERROR_NOT_SUPPORTED ||
                                  error == ERROR_INVALID_FUNCTION ||
                                  error == ERROR_INVALID_PARAMETER;
        if (!leftToRename) {
            DeleteFileW(temporary.c_str());
            return RefusedReplacement(target, error);
        }
    }
    // Written through, the rename reaches the disk with the folder's new entry.
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        // The content's only copy stays where it is rather than going with the failed save.
        if (!onlyCopy) {
            DeleteFileW(temporary.c_str());
        }
        return RefusedReplacement(target, error);
    }
    return IsRefused(Refusal::FolderFlush) ? WriteOutcome::Unflushed : WriteOutcome::Done;
}

std::optional<FileInPlace> FileInPlace::Open(const std::string& realPath, bool atEnd,
                                             WriteOutcome* refusal) {
    const auto refuse = [refusal](WriteOutcome why) {
        if (refusal != nullptr) {
            *refusal = why;
        }
        return std::nullopt;
    };
    const std::wstring path = Wide(realPath);
    // Sharing nothing, so no reader sees the file half written; reading tells the last byte.
    const DWORD writing = atEnd ? FILE_APPEND_DATA : GENERIC_WRITE;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | writing, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        file = CreateFileW(path.c_str(), writing | SYNCHRONIZE | FILE_READ_ATTRIBUTES, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        return refuse(LaterTryMayPass(GetLastError()) ? WriteOutcome::NotNow
                                                      : WriteOutcome::Failed);
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return refuse(WriteOutcome::Failed);
    }
    // The read-only bit binds every way of writing, appending too.
    BY_HANDLE_FILE_INFORMATION information;
    const bool writable = GetFileInformationByHandle(file, &information) &&
                          (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    LARGE_INTEGER none = {};
    if (!writable || !SetFilePointerEx(file, none, nullptr, atEnd ? FILE_END : FILE_BEGIN)) {
        CloseHandle(file);
        return refuse(WriteOutcome::NotNow);
    }
    return FileInPlace(ToInt(file), atEnd);
}

FileInPlace::~FileInPlace() {
    if (descriptor_ != -1) {
        CloseHandle(ToHandle(descriptor_));
    }
}

bool FileInPlace::Reserve(std::uint64_t size) {
    LARGE_INTEGER old;
    if (!GetFileSizeEx(ToHandle(descriptor_), &old)) {
        return false;
    }
    const auto oldSize = static_cast<std::uint64_t>(old.QuadPart);
    const std::uint64_t end = atEnd_ ? oldSize + size : size;
    if (end <= oldSize) {
        return true;
    }
    // The allocation grows while the size stays, so a refusal leaves the file as it was.
    FILE_ALLOCATION_INFO room = {};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(end);
    if (SetFileInformationByHandle(ToHandle(descriptor_), FileAllocationInfo, &room, sizeof room)) {
        return true;
    }
    // Where the file system cannot reserve, writing is the only test of the room.
    const DWORD error = GetLastError();
    return error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL;
}

std::optional<char> FileInPlace::LastByte() const {
    const HANDLE file = ToHandle(descriptor_);
    LARGE_INTEGER size;
    LARGE_INTEGER position;
    const LARGE_INTEGER none = {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart == 0 ||
        !SetFilePointerEx(file, none, &position, FILE_CURRENT)) {
        return std::nullopt;
    }
    // A read at an offset moves the file pointer too; the writing goes on where it was.
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(size.QuadPart - 1);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(size.QuadPart - 1) >> 32);
    char last;
    DWORD got = 0;
    const bool read = ReadFile(file, &last, 1, &got, &at) && got == 1;
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN) || !read) {
        return std::nullopt;
    }
    return last;
}

bool FileInPlace::Write(std::string_view bytes) {
    written_ += bytes.size();
    return WriteAll(ToHandle(descriptor_), bytes);
}

bool FileInPlace::Commit() {
    const HANDLE file = ToHandle(descriptor_);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(written_);
    const bool cut =
        atEnd_ || (SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    const bool flushed = FlushFileBuffers(file) != 0;
    const bool closed = CloseHandle(file) != 0;
    descriptor_ = -1;
    return cut && flushed && closed;
}

void PauseMilliseconds(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

void SetRefused(Refusal call, bool refused) {
    Refusals()[static_cast<std::size_t>(call)] = refused;
}

}  // namespace platform
