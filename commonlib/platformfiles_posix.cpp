/*
 * Does folder scans, whole-file reads and replacements, and folder locks with POSIX calls,
 * reporting failure through return values. Paths are passed straight to the system, so callers
 * first turn backslashes into slashes with NativePath. Reading and replacing take no lock
 * themselves: a caller that needs exclusion holds a FolderLock around them. The read and replace
 * outcomes separate a failure at the start, which the text file code tries again, from a later
 * one, which it does not.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

#include "platformfiles.h"

namespace platform {

namespace {

// Directories and devices return at once, so they never carry the read-only or hidden bits. A
// regular file ".a" with mode 0444 yields kArchive, kReadOnly and kHidden together.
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

// A write may take fewer bytes than asked, so the view shrinks by what was really written and the
// loop goes on with the rest. An interrupted call is repeated; empty content succeeds without a
// write.
bool WriteAll(int descriptor, std::string_view content, std::size_t pieceSize) {
    while (!content.empty()) {
        const std::size_t size = std::min(content.size(), pieceSize);
        const ssize_t written = write(descriptor, content.data(), size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

struct SplitTarget {
    std::string folder;
    std::string name;
};

// "/x/y" gives "/x" and "y", "/y" gives "/" and "y", and a bare "y" gives "." and "y", so the
// folder part can always be opened.
SplitTarget SplitNative(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Flushes the folder entry itself, which fsync on the file does not cover. Errors are ignored
// because the rename has already happened by then.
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

bool ChangeDirectory(const std::string& nativeFolder) { return chdir(nativeFolder.c_str()) == 0; }

// Returns false only when the folder cannot be opened; a visitor that stops the scan by returning
// true still gives true. The name points into the directory entry, so a visitor must copy it to
// keep it.
bool ScanFolder(const std::string& nativeFolder,
                const std::function<bool(std::string_view name, std::uint32_t attributes)>& visit) {
    DIR* folder = opendir(nativeFolder.c_str());
    if (folder == nullptr) {
        return false;
    }
    const int folderDescriptor = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        struct stat status;
        // Flag 0 follows links, so a link is reported with the attributes of its target and a
        // dangling one is skipped.
        if (name == "." || name == ".." || fstatat(folderDescriptor, entry->d_name, &status, 0) != 0) {
            continue;
        }
        if (visit(name, AttributesFrom(status, name))) {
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
    // LOCK_NB makes a held lock fail at once instead of waiting, leaving retries to the caller.
    // The lock lives as long as this descriptor stays open.
    if (flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        close(descriptor);
        return std::nullopt;
    }
    return FolderLock(descriptor);
}

// The value -1 marks an object that owns nothing, so the moved-from destructor does not close the
// descriptor and drop the lock.
FolderLock::FolderLock(FolderLock&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // The lock held here before passes to the other object and is released when that one is
    // destroyed.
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
    // O_NONBLOCK keeps the open from hanging on a pipe with no writer; the fstat check then turns
    // away whatever is not a regular file.
    const int descriptor = open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return ReadOutcome::CannotOpen;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return ReadOutcome::Failed;
    }
    std::string piece(pieceSize, '\0');
    ReadOutcome outcome = ReadOutcome::Read;
    for (bool atEnd = false; !atEnd;) {
        std::size_t filled = 0;
        // Short reads are gathered until the piece is full, so piece borders depend on pieceSize
        // alone: 10 bytes with a size of 4 arrive as 4, 4 and 2. The size must be above zero, as
        // the end is noticed only inside this loop.
        while (filled < pieceSize) {
            const ssize_t got = read(descriptor, piece.data() + filled, pieceSize - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                outcome = ReadOutcome::Failed;
            }
            if (got <= 0) {
                atEnd = true;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        // The partly filled piece is dropped on an error, but earlier pieces have already been
        // handed over, so the caller must discard them.
        if (outcome == ReadOutcome::Failed) {
            break;
        }
        if (filled > 0) {
            take(std::string_view(piece.data(), filled));
        }
    }
    close(descriptor);
    return outcome;
}

bool CreateEmptyFile(const std::string& nativePath) {
    // O_EXCL makes an existing file a failure, so its content is never truncated.
    const int descriptor =
        open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

ReplaceOutcome ReplaceFile(const std::string& nativePath, std::string_view content,
                           std::size_t pieceSize) {
    // A link is followed, so the file it names gets the new content and the link stays a link.
    std::string target = nativePath;
    struct stat old;
    const bool exists = stat(nativePath.c_str(), &old) == 0;
    if (exists) {
        // Rename needs write access to the folder, not to the file, so a read-only file has to be
        // refused here explicitly.
        if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) {
            return ReplaceOutcome::CannotCreate;
        }
        char resolved[PATH_MAX];
        if (realpath(nativePath.c_str(), resolved) != nullptr) {
            target = resolved;
        }
    }
    const SplitTarget parts = SplitNative(target);
    // One name per target: a leftover from a crash is simply replaced by the next save.
    const std::string temporary = parts.folder + "/." + parts.name + ".saving";
    // Clears a leftover first, since O_EXCL below would otherwise fail on it. The temporary shares
    // the target's folder, which lets rename swap the two in one step.
    unlink(temporary.c_str());
    const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
    const int descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) {
        return ReplaceOutcome::CannotCreate;
    }
    if (exists) {
        // The new file takes the old one's place whole, its owner and mode included.
        [[maybe_unused]] const int ignored = fchown(descriptor, old.st_uid, old.st_gid);
        // Comes after fchown, which may clear the set-user and set-group bits, and also undoes
        // what the umask removed at creation.
        fchmod(descriptor, mode);
    }
    bool written = WriteAll(descriptor, content, pieceSize) && fsync(descriptor) == 0;
    // The close stands first so that it runs even after a failed write, and its own error counts
    // as a failure too. Until the rename succeeds the old file stays untouched.
    written = (close(descriptor) == 0) && written;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return ReplaceOutcome::Failed;
    }
    SyncFolder(parts.folder);
    return ReplaceOutcome::Replaced;
}

void PauseMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
