#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "platform/platformfiles.h"

namespace platform {

namespace {

std::uint32_t AttributesFrom(const struct stat& status, std::string_view name) {
    if (S_ISDIR(status.st_mode)) {
        return kDirectory;
    }
    if (!S_ISREG(status.st_mode)) {
        return kDevice;
    }
    std::uint32_t attributes = kArchive;
    if ((status.st_mode & S_IWUSR) == 0) {
        attributes |= kReadOnly;
    }
    if (!name.empty() && name.front() == '.') {
        attributes |= kHidden;
    }
    return attributes;
}

struct SplitTarget {
    std::string folder;
    std::string name;
};

SplitTarget SplitNative(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

}  // namespace

std::string NativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool ChangeDirectory(const std::string& nativeFolder) {
    return chdir(nativeFolder.c_str()) == 0;
}

std::string ProgramFilePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.native();
}

bool ScanFolder(const std::string& nativeFolder,
                const std::function<bool(std::string_view name)>& wanted,
                const std::function<bool(std::string_view name, std::uint32_t attributes)>& visit) {
    DIR* folder = opendir(nativeFolder.c_str());
    if (folder == nullptr) {
        return false;
    }
    const int folderDescriptor = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !wanted(name)) {
            continue;
        }
        struct stat status;
        if (fstatat(folderDescriptor, entry->d_name, &status, 0) == 0 &&
            visit(name, AttributesFrom(status, name))) {
            break;
        }
    }
    closedir(folder);
    return true;
}

std::optional<FolderLock> FolderLock::TryAcquire(const std::string& nativeFolder, bool exclusive) {
    const int descriptor = open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    if (flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        close(descriptor);
        return std::nullopt;
    }
    return FolderLock(descriptor);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
}

FolderLock::~FolderLock() {
    if (descriptor_ >= 0) {
        close(descriptor_);  // releases the lock
    }
}

ReadOutcome ReadPieces(const std::string& nativePath, std::size_t pieceSize,
                       const std::function<void(std::string_view piece)>& take) {
    const int descriptor = open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return ReadOutcome::CannotOpen;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return ReadOutcome::Failed;
    }
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    for (bool atEnd = false; !atEnd;) {
        std::size_t filled = 0;
        while (filled < pieceSize) {
            const ssize_t got = read(descriptor, piece.get() + filled, pieceSize - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                close(descriptor);
                return ReadOutcome::Failed;
            }
            if (got == 0) {
                atEnd = true;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        if (filled > 0) {
            take(std::string_view(piece.get(), filled));
        }
    }
    close(descriptor);
    return ReadOutcome::Read;
}

bool CreateEmptyFile(const std::string& nativePath) {
    const int descriptor =
        open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

std::optional<ReplacementFile> ReplacementFile::Create(const std::string& nativePath) {
    std::string target = nativePath;
    struct stat old;
    const bool exists = stat(nativePath.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) {
            return std::nullopt;
        }
        char resolved[PATH_MAX];
        if (realpath(nativePath.c_str(), resolved) != nullptr) {
            target = resolved;
        }
    }
    const SplitTarget parts = SplitNative(target);
    // One name per target: a leftover from a crash is simply replaced by the next save.
    std::string temporary = parts.folder + "/." + parts.name + ".saving";
    unlink(temporary.c_str());
    const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
    const int descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) {
        return std::nullopt;
    }
    if (exists) {
        // The new file takes the old one's place whole, its owner and mode included.
        [[maybe_unused]] const int ignored = fchown(descriptor, old.st_uid, old.st_gid);
        fchmod(descriptor, mode);
    }
    return ReplacementFile(descriptor, std::move(temporary), std::move(target));
}

ReplacementFile::ReplacementFile(int descriptor, std::string temporary, std::string target)
    : descriptor_(descriptor), temporary_(std::move(temporary)), target_(std::move(target)) {}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)) {}

ReplacementFile::~ReplacementFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        unlink(temporary_.c_str());
    }
}

bool ReplacementFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReplacementFile::Commit() {
    const bool synced = fsync(descriptor_) == 0;
    const bool closed = close(descriptor_) == 0;
    descriptor_ = -1;
    if (!synced || !closed || rename(temporary_.c_str(), target_.c_str()) != 0) {
        unlink(temporary_.c_str());
        return false;
    }
    SyncFolder(SplitNative(target_).folder);
    return true;
}

void PauseMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
