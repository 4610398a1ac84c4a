#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/coretesting.h"

// Counts the pauses between tries instead of sleeping through them; real pauses again after.
// onPause sees the count so far, so a test can let go of a file after so many tries.
class CountedPauses {
public:
    explicit CountedPauses(std::function<void(int count)> onPause = {});
    CountedPauses(const CountedPauses&) = delete;
    CountedPauses& operator=(const CountedPauses&) = delete;
    ~CountedPauses();

    int Count() const { return count_; }
    void Reset() { count_ = 0; }
    void OnPause(std::function<void(int count)> onPause) { onPause_ = std::move(onPause); }

private:
    int count_ = 0;
    std::function<void(int count)> onPause_;
};

// FileExistsNoCase leaves the current directory in the file's folder, which the test removes.
class KeptCurrentDirectory {
public:
    KeptCurrentDirectory() = default;
    KeptCurrentDirectory(const KeptCurrentDirectory&) = delete;
    KeptCurrentDirectory& operator=(const KeptCurrentDirectory&) = delete;
    ~KeptCurrentDirectory();

private:
    std::filesystem::path before_ = std::filesystem::current_path();
};

// What the tests of the text files share: a fresh folder, the pauses between tries counted, and
// afterwards real pauses, no refused call and the current directory back as they were, before the
// folder goes (Windows removes no folder that is some process's current one).
class FileFixture {
public:
    FileFixture() = default;
    FileFixture(const FileFixture&) = delete;
    FileFixture& operator=(const FileFixture&) = delete;
    ~FileFixture();

    const std::filesystem::path& Folder() const { return folder_.Path(); }
    // An entry of the folder, its name (a relative path too) given in UTF-8.
    std::filesystem::path At(std::string_view name) const { return Folder() / FromUtf8(name); }
    // The same as the file routines take it.
    std::string Native(std::string_view name) const { return Utf8(At(name)); }
    std::vector<std::string> Entries() const { return EntryNames(Folder()); }

    CountedPauses& Pauses() { return pauses_; }

private:
    TempFolder folder_;
    KeptCurrentDirectory kept_;
    CountedPauses pauses_;
};

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

// Whether the tests run under wine, which lacks some of what Windows does.
bool UnderWine();

inline bool IsHeld(const platform::FileLock& lock) {
    return lock.state() == platform::FileLock::State::Held;
}

// The names a folder should hold, sorted as EntryNames sorts them, with the lock file that a folder
// where a file was written holds.
std::vector<std::string> ExpectedEntries(std::vector<std::string> names);

// Which file a path names (device and index), so a test sees whether a file was replaced or
// written in place; nothing when it cannot be told.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdentity(
    const std::filesystem::path& path);

// The identifier of this process, as the names of its new files carry it.
unsigned long CurrentProcessId();
