#include "tests/core/filefixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>

#include "platform/platformfiles.h"
#include "textfiles/textfiles.h"

namespace fs = std::filesystem;

CountedPauses::CountedPauses(std::function<void(int count)> onPause)
    : onPause_(std::move(onPause)) {
    SetRetryPause([this](int milliseconds) {
        CHECK((milliseconds >= 0 && milliseconds <= 9));
        ++count_;
        if (onPause_) {
            onPause_(count_);
        }
    });
}

CountedPauses::~CountedPauses() {
    SetRetryPause({});
}

KeptCurrentDirectory::~KeptCurrentDirectory() {
    std::error_code ignored;
    fs::current_path(before_, ignored);
}

FileFixture::~FileFixture() {
    for (const auto call : {platform::Refusal::Lock, platform::Refusal::FolderFlush,
                            platform::Refusal::KeepOwner, platform::Refusal::NewEntry}) {
        platform::SetRefused(call, false);
    }
}

std::vector<std::string> ExpectedEntries(std::vector<std::string> names) {
    names.emplace_back(platform::kLockFileName);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdentity(const fs::path& path) {
#ifdef _WIN32
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool told = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!told) {
        return std::nullopt;
    }
    return std::pair<std::uint64_t, std::uint64_t>(
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow);
#else
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return std::pair<std::uint64_t, std::uint64_t>(status.st_dev, status.st_ino);
#endif
}

bool UnderWine() {
#ifdef _WIN32
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

unsigned long CurrentProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}
