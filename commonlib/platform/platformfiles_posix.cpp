#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/platformfiles.h"

namespace platform {

namespace {

std::array<bool, 4>& Refusals() {
    static std::array<bool, 4> refused{};
    return refused;
}

bool IsRefused(Refusal call) {
    return Refusals()[static_cast<std::size_t>(call)];
}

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

std::string FolderOfNative(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool OthersMayWrite(mode_t mode) {
    return (mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The kernel's rule for links in sticky folders, here for every folder that other accounts may
// write: a link there is followed only when it is this process's own or the folder owner's, so
// nobody can point another player's game at that player's own files.
bool MayFollowLink(const struct stat& link, const std::string& folder) {
    struct stat holder;
    if (stat(folder.c_str(), &holder) != 0) {
        return false;
    }
    return !OthersMayWrite(holder.st_mode) || link.st_uid == geteuid() ||
           link.st_uid == holder.st_uid;
}

// A new file gives nobody more than its folder does: in a folder that only its owner may enter
// (the player's data folder) it is the owner's alone; elsewhere the process's umask decides, as for
// any file.
mode_t NewFileMode(const std::string& folder) {
    struct stat holder;
    const bool privateFolder = stat(folder.c_str(), &holder) == 0 && (holder.st_mode & 077) == 0;
    return privateFolder ? 0600 : 0666;
}

// A lock file shared by everybody who may use the folder: whoever may write the folder may write
// it (an exclusive lock needs that on NFS) and whoever may only read the folder may read it, set
// explicitly, since the first player's umask must not lock the others out.
mode_t SharedLockMode(mode_t folder) {
    mode_t mode = 0600;
    for (const mode_t shift : {3, 0}) {
        const mode_t bits = (folder >> shift) & 07;
        if ((bits & 03) == 03) {
            mode |= 06 << shift;
        } else if ((bits & 05) == 05) {
            mode |= 04 << shift;
        }
    }
    return mode;
}

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string(".") : current.native();
}

std::string Joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path.append(name);
}

// Appends to base the folders of one part between two "/": each "\" in it separates folders,
// unless a folder whose name holds it exists, the longest such name being taken.
std::string WithBackslashedPart(std::string base, std::string_view part) {
    std::vector<std::size_t> ends;  // where each piece between two "\" ends
    for (std::size_t at = part.find('\\'); at != std::string_view::npos;
         at = part.find('\\', at + 1)) {
        ends.push_back(at);
    }
    ends.push_back(part.size());
    std::size_t start = 0;
    for (std::size_t first = 0; first < ends.size();) {
        std::size_t last = first;
        for (std::size_t candidate = ends.size() - 1; candidate > first; --candidate) {
            if (IsDirectory(Joined(base, part.substr(start, ends[candidate] - start)))) {
                last = candidate;
                break;
            }
        }
        if (ends[last] > start) {
            base = Joined(base, part.substr(start, ends[last] - start));
        }
        start = ends[last] + 1;
        first = last + 1;
    }
    return base;
}

WriteOutcome SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return WriteOutcome::Unflushed;
    }
    const bool synced = !IsRefused(Refusal::FolderFlush) && fsync(descriptor) == 0;
    // Some file systems cannot flush a folder at all (EINVAL); their renames are as durable as
    // they get.
    const bool unsupported = !synced && !IsRefused(Refusal::FolderFlush) && errno == EINVAL;
    close(descriptor);
    return synced || unsupported ? WriteOutcome::Done : WriteOutcome::Unflushed;
}

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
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

// A signal that only ends a lock wait: sent to this thread alone, by a timer, while it waits.
int WakeSignal() {
    static const int signal = [] {
        const int chosen = SIGRTMAX - 3;
        struct sigaction current {};
        if (sigaction(chosen, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            return 0;
        }
        struct sigaction wake {};
        wake.sa_handler = [](int) {};
        sigemptyset(&wake.sa_mask);
        wake.sa_flags = 0;  // no SA_RESTART: the wait must end
        return sigaction(chosen, &wake, nullptr) == 0 ? chosen : 0;
    }();
    return signal;
}

// A pending wake signal from a timer that fired as the wait ended is taken away, so it cannot cut
// short an unrelated call.
void DropPendingWake(int signal) {
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, signal);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &wake, &previous);
    const timespec now{};
    while (sigtimedwait(&wake, nullptr, &now) == signal) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// flock that waits at most waitMilliseconds. The timer fires again every millisecond after the
// time is up, so a signal that came just before the wait began cannot leave it waiting for ever.
bool LockWithin(int descriptor, int operation, int waitMilliseconds) {
    // Without a timer to end the wait, one try and the pause.
    const auto tryThenPause = [&] {
        if (flock(descriptor, operation | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EWOULDBLOCK && waitMilliseconds > 0) {
            PauseMilliseconds(waitMilliseconds);
            errno = EWOULDBLOCK;
        }
        return false;
    };
    const int signal = waitMilliseconds > 0 ? WakeSignal() : 0;
    if (signal == 0) {
        return tryThenPause();
    }
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = gettid();
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        return tryThenPause();
    }
    itimerspec period{};
    period.it_value.tv_sec = waitMilliseconds / 1000;
    period.it_value.tv_nsec = (waitMilliseconds % 1000) * 1'000'000L;
    period.it_interval.tv_nsec = 1'000'000L;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    if (timer_settime(timer, 0, &period, nullptr) != 0) {
        timer_delete(timer);
        return tryThenPause();
    }
    bool locked = false;
    int error = 0;
    for (;;) {
        if (flock(descriptor, operation) == 0) {
            locked = true;
            break;
        }
        error = errno;
        if (error != EINTR || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    timer_delete(timer);
    DropPendingWake(signal);
    errno = error == EINTR ? EWOULDBLOCK : error;
    return locked;
}

// Another process holds the lock; any other error means this file system refuses the lock.
bool IsContention(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EINTR;
}

}  // namespace

std::string NativeFolder(std::string_view folder, bool hasSeparator) {
    if (!hasSeparator) {
        return CurrentFolder();
    }
    const bool fromRoot = folder.empty() || folder.front() == '/' || folder.front() == '\\';
    std::string native = fromRoot ? "/" : CurrentFolder();
    for (std::size_t start = 0; start <= folder.size();) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        const std::string_view part = folder.substr(start, slash - start);
        if (!part.empty()) {
            native = WithBackslashedPart(std::move(native), part);
        }
        start = slash + 1;
    }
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

std::string ProgramFolder() {
    const std::string program = ProgramFilePath();
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

std::string PlayerDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is not valid and counts as unset.
    if (data != nullptr && data[0] == '/') {
        std::string home = data;
        while (home.size() > 1 && home.back() == '/') {
            home.pop_back();
        }
        return home;
    }
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
        home = variable;
    } else if (const passwd* user = getpwuid(getuid());
               user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        home = user->pw_dir;
    } else {
        return {};
    }
    while (!home.empty() && home.back() == '/') {
        home.pop_back();
    }
    return home + "/.local/share";
}

void FailDriveErrorsQuietly() {}

void WriteStandardStreamsAsBytes() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

bool MayCreateFilesIn(const std::string& nativeFolder) {
    return !IsRefused(Refusal::NewEntry) && access(nativeFolder.c_str(), W_OK | X_OK) == 0;
}

bool MakeFolders(const std::string& nativeFolder) {
    if (IsDirectory(nativeFolder)) {
        return true;
    }
    const std::string parent = FolderOfNative(nativeFolder);
    if (parent != nativeFolder && !MakeFolders(parent)) {
        return false;
    }
    // The player's files are nobody else's business; a umask can only take rights away.
    return mkdir(nativeFolder.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(nativeFolder));
}

bool IsOwnFolder(const std::string& nativeFolder) {
    struct stat status;
    return stat(nativeFolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() &&
           (!OthersMayWrite(status.st_mode) || (status.st_mode & S_ISVTX) != 0);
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

std::optional<std::string> RealPath(const std::string& nativePath) {
    // Hop by hop, so that each link is judged in the folder that holds it.
    std::string path = nativePath;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat entry;
        if (lstat(path.c_str(), &entry) != 0) {
            if (errno != ENOENT || hop > 0) {
                return std::nullopt;  // a link that leads nowhere, or a folder not searchable
            }
            const std::unique_ptr<char, decltype(&std::free)> folder(
                realpath(FolderOfNative(path).c_str(), nullptr), &std::free);
            if (!folder) {
                return std::nullopt;
            }
            return Joined(folder.get(), path.substr(path.rfind('/') + 1));
        }
        if (!S_ISLNK(entry.st_mode)) {
            const std::unique_ptr<char, decltype(&std::free)> resolved(
                realpath(path.c_str(), nullptr), &std::free);
            return resolved ? std::optional<std::string>(resolved.get()) : std::nullopt;
        }
        const std::string folder = FolderOfNative(path);
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(path, error).native();
        if (error || target.empty() || !MayFollowLink(entry, folder)) {
            return std::nullopt;
        }
        path = target.front() == '/' ? target : Joined(folder, target);
    }
    return std::nullopt;
}

ChangeMark ChangeMarkOf(const std::string& realPath) {
    ChangeMark mark{};
    struct stat status;
    if (stat(FolderOfNative(realPath).c_str(), &status) == 0) {
        mark[0] = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
    }
    if (stat(realPath.c_str(), &status) == 0) {
        mark[1] = static_cast<std::int64_t>(status.st_ino);
        mark[2] = status.st_size;
        mark[3] = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
        mark[4] = status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec;
    }
    return mark;
}

std::optional<FolderLock> FolderLock::Acquire(const std::string& nativeFolder, bool exclusive,
                                              int waitMilliseconds) {
    const int operation = exclusive ? LOCK_EX : LOCK_SH;
    int descriptor = open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    const bool refused = IsRefused(Refusal::FolderLock);
    if (!refused && LockWithin(descriptor, operation, waitMilliseconds)) {
        return FolderLock(descriptor);
    }
    const int error = refused ? EBADF : errno;
    close(descriptor);
    if (IsContention(error)) {
        return std::nullopt;
    }
    // NFS, for one, locks only files, and an exclusive lock only on a file open for writing.
    const std::string lockFile = Joined(nativeFolder, kLockFileName);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    descriptor = IsRefused(Refusal::NewEntry)
                     ? -1
                     : open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600);
    if (struct stat folder; descriptor >= 0 && stat(nativeFolder.c_str(), &folder) == 0) {
        // The folder's group, as a folder with the set-group-ID bit would give it: a member of
        // the group that shares the folder may hand a file of its own to that group.
        if (fchown(descriptor, static_cast<uid_t>(-1), folder.st_gid) != 0) {
            folder.st_mode &= ~static_cast<mode_t>(070);
        }
        fchmod(descriptor, SharedLockMode(folder.st_mode));
    }
    if (descriptor < 0) {
        descriptor = open(lockFile.c_str(), O_RDWR | kFlags);
    }
    if (descriptor < 0 && !exclusive) {
        descriptor = open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !LockWithin(descriptor, operation, waitMilliseconds)) {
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
    if (IsRefused(Refusal::NewEntry)) {
        return false;
    }
    const int descriptor =
        open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC,
             NewFileMode(FolderOfNative(nativePath)));
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

ReplacementFile ReplacementFile::Create(const std::string& realPath) {
    const auto refuse = [](WriteOutcome why) { return ReplacementFile(why, -1, {}, {}); };
    struct stat old;
    const bool exists = stat(realPath.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) {
            return refuse(WriteOutcome::NotNow);
        }
        // The system's own judgement of this process's right to write the file: permissions,
        // ACLs, an immutable file, a read-only mount. Appending is the mildest way to ask.
        const int probe =
            open(realPath.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) {
            return refuse(WriteOutcome::NotNow);
        }
        close(probe);
    } else if (errno != ENOENT) {
        return refuse(WriteOutcome::NotNow);
    }
    const std::string folder = FolderOfNative(realPath);
    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode(folder);
    // A name of this process's own, short whatever the file's name, made exclusively: no other
    // entry of the folder is ever opened, replaced or deleted.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = Joined(folder, NewFileName(getpid(), ++counter));
        int descriptor = -1;
        if (IsRefused(Refusal::NewEntry)) {
            errno = EACCES;  // as a folder the process may not write refuses it
        } else {
            descriptor =
                open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        }
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor >= 0) {
            // Held for as long as the file lives, so that nobody takes it for one a killed save
            // left behind; where the file system has no such locks, none is left behind for long.
            flock(descriptor, LOCK_EX | LOCK_NB);
        }
        if (descriptor < 0) {
            const bool folderRefuses = errno == EACCES || errno == EPERM || errno == EROFS;
            return refuse(exists && folderRefuses ? WriteOutcome::InPlaceOnly
                                                  : WriteOutcome::NotNow);
        }
        ReplacementFile file(WriteOutcome::Done, descriptor, temporary, realPath);
        if (exists) {
            // The new file takes the old one's place whole, its owner and mode included; where it
            // cannot, the old file is written in place rather than given to this process.
            struct stat made;
            const bool owned = fstat(descriptor, &made) == 0 &&
                               ((made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
                                 !IsRefused(Refusal::KeepOwner)) ||
                                (!IsRefused(Refusal::KeepOwner) &&
                                 fchown(descriptor, old.st_uid, old.st_gid) == 0));
            if (!owned || fchmod(descriptor, mode) != 0) {
                return refuse(WriteOutcome::InPlaceOnly);  // file's destructor removes the entry
            }
        }
        return file;
    }
    return refuse(WriteOutcome::NotNow);
}

void RemoveAbandonedNewFiles(const std::string& nativeFolder) {
    DIR* folder = opendir(nativeFolder.c_str());
    if (folder == nullptr) {
        return;
    }
    const int folderDescriptor = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (!IsNewFileName(entry->d_name)) {
            continue;
        }
        const int file = openat(folderDescriptor, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file < 0) {
            continue;
        }
        // The writer's lock, not the process ID in the name, tells: an ID is soon another
        // process's, a lock goes with the process that held it.
        struct stat status;
        if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
            flock(file, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(folderDescriptor, entry->d_name, 0);
        }
        close(file);
    }
    closedir(folder);
}

ReplacementFile::~ReplacementFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        unlink(temporary_.c_str());
    }
}

bool ReplacementFile::Write(std::string_view bytes) {
    return WriteAll(descriptor_, bytes);
}

WriteOutcome ReplacementFile::Commit() {
    const bool synced = fsync(descriptor_) == 0;
    const bool closed = close(descriptor_) == 0;
    descriptor_ = -1;
    if (!synced || !closed) {
        unlink(temporary_.c_str());
        return WriteOutcome::Failed;
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        // A sticky folder, or an append-only or immutable file, refuses the rename.
        const bool refused = errno == EPERM || errno == EACCES;
        unlink(temporary_.c_str());
        return refused ? WriteOutcome::InPlaceOnly : WriteOutcome::Failed;
    }
    return SyncFolder(FolderOfNative(target_));
}

std::optional<FileInPlace> FileInPlace::Open(const std::string& realPath, bool atEnd) {
    const int flags = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int descriptor = open(realPath.c_str(), O_RDWR | flags);  // reading tells the last byte
    if (descriptor < 0 && errno == EACCES) {
        descriptor = open(realPath.c_str(), O_WRONLY | flags);
    }
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status;
    const bool writable = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                          (status.st_mode & S_IWUSR) != 0;
    // Leaving append mode is what an append-only file refuses.
    const bool fromStart = atEnd || (fcntl(descriptor, F_SETFL, O_NONBLOCK) == 0 &&
                                     lseek(descriptor, 0, SEEK_SET) == 0);
    if (!writable || !fromStart) {
        close(descriptor);
        return std::nullopt;
    }
    return FileInPlace(descriptor, atEnd);
}

FileInPlace::~FileInPlace() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

bool FileInPlace::Reserve(std::uint64_t size) {
    struct stat status;
    if (fstat(descriptor_, &status) != 0) {
        return false;
    }
    const auto old = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t end = atEnd_ ? old + size : size;
    if (end <= old) {
        return true;
    }
    // The size stays, so a refusal leaves the file exactly as it was.
    if (fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(end)) == 0) {
        return true;
    }
    // Where the file system cannot reserve, writing is the only test of the room.
    return errno == EOPNOTSUPP || errno == EINVAL;
}

std::optional<char> FileInPlace::LastByte() const {
    struct stat status;
    char last;
    if (fstat(descriptor_, &status) != 0 || status.st_size == 0 ||
        pread(descriptor_, &last, 1, status.st_size - 1) != 1) {
        return std::nullopt;
    }
    return last;
}

bool FileInPlace::Write(std::string_view bytes) {
    written_ += bytes.size();
    return WriteAll(descriptor_, bytes);
}

bool FileInPlace::Commit() {
    const bool cut = atEnd_ || ftruncate(descriptor_, static_cast<off_t>(written_)) == 0;
    const bool synced = fsync(descriptor_) == 0;
    const bool closed = close(descriptor_) == 0;
    descriptor_ = -1;
    return cut && synced && closed;
}

void PauseMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetRefused(Refusal call, bool refused) {
    Refusals()[static_cast<std::size_t>(call)] = refused;
}

}  // namespace platform
