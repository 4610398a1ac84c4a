#include <windows.h>

#include <algorithm>
#include <memory>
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

std::wstring InFolder(const std::string& nativeFolder, std::wstring_view name) {
    std::wstring path = Wide(nativeFolder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') {
        path += L'\\';
    }
    return path += name;
}

// A lock file rather than the folder itself: Windows locks byte ranges of files only.
constexpr wchar_t kLockFileName[] = L"sochtilka.lock";

bool RefusesNewEntries(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

}  // namespace

std::string NativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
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

std::optional<FolderLock> FolderLock::TryAcquire(const std::string& nativeFolder, bool exclusive) {
    const HANDLE file = CreateFileW(InFolder(nativeFolder, kLockFileName).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // In a folder that takes no new entry no copy can replace a file, since a replacement is
        // a new entry; there is nothing to keep apart, and the files there can still be read.
        const DWORD error = GetLastError();
        const DWORD folder = GetFileAttributesW(Wide(nativeFolder).c_str());
        if (RefusesNewEntries(error) && folder != INVALID_FILE_ATTRIBUTES &&
            (folder & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return FolderLock(-1);
        }
        return std::nullopt;
    }
    OVERLAPPED start = {};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(file, flags, 0, 1, 0, &start)) {
        CloseHandle(file);
        return std::nullopt;
    }
    return FolderLock(ToInt(file));
}

FolderLock::FolderLock(FolderLock&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
}

FolderLock::~FolderLock() {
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
    // Others may read and write meanwhile; a copy that is writing the file shares nothing, so
    // the open fails and the caller tries again.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return folder ? ReadOutcome::Failed : ReadOutcome::CannotOpen;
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
    const HANDLE file = CreateFileW(Wide(nativePath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

std::optional<ReplacementFile> ReplacementFile::Create(const std::string& nativePath) {
    const std::wstring target = Wide(nativePath);
    const DWORD old = GetFileAttributesW(target.c_str());
    const bool exists = old != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if ((old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) !=
            0) {
            return std::nullopt;
        }
        // Opened as the old program opened it for a save, sharing nothing: while another
        // process holds the file this try fails and the caller tries again, rather than the
        // replacement failing at the end.
        const HANDLE held =
            CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        CloseHandle(held);
    }
    const std::size_t separator = nativePath.find_last_of("\\/");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // One name per target: a leftover from a crash is simply replaced by the next save.
    std::string temporary =
        nativePath.substr(0, nameStart) + "." + nativePath.substr(nameStart) + ".saving";
    const std::wstring wideTemporary = Wide(temporary);
    DeleteFileW(wideTemporary.c_str());
    // The new file takes the old one's place whole, its attributes included.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = exists && (old & kKept) != 0 ? old & kKept : FILE_ATTRIBUTE_NORMAL;
    const HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    return ReplacementFile(ToInt(file), std::move(temporary), nativePath);
}

ReplacementFile::ReplacementFile(int descriptor, std::string temporary, std::string target)
    : descriptor_(descriptor), temporary_(std::move(temporary)), target_(std::move(target)) {}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)) {}

ReplacementFile::~ReplacementFile() {
    if (descriptor_ != -1) {
        CloseHandle(ToHandle(descriptor_));
        DeleteFileW(Wide(temporary_).c_str());
    }
}

bool ReplacementFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        DWORD written = 0;
        if (!WriteFile(ToHandle(descriptor_), bytes.data(), wanted, &written, nullptr) ||
            written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool ReplacementFile::Commit() {
    const bool flushed = FlushFileBuffers(ToHandle(descriptor_)) != 0;
    const bool closed = CloseHandle(ToHandle(descriptor_)) != 0;
    descriptor_ = -1;
    const std::wstring temporary = Wide(temporary_);
    if (!flushed || !closed ||
        !MoveFileExW(temporary.c_str(), Wide(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

void PauseMilliseconds(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace platform
