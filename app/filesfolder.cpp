#include "app/filesfolder.h"

#include <optional>

#include "history/historylog.h"
#include "platform/platformfiles.h"
#include "settings/settingsfile.h"
#include "textfiles/paths.h"
#include "textfiles/textfiles.h"

const char* const kSystemInstallMark = SOCH_SYSTEM_INSTALL_MARK;

GameFiles GameFilesIn(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    return {JoinPath(folder, kSettingsFileName), JoinPath(folder, kHistoryFileName)};
}

namespace {

// Where the files are kept, decided without making anything: beside the program (or nowhere), or
// in the player's data folder, which is made when missing and whose missing files start as copies
// of those in `defaults`; `fallback` is used where the data folder cannot be had.
struct FilesPlace {
    std::string folder;
    bool inDataFolder = false;
    std::string defaults;
    std::string fallback;
};

// The first line of the mark beside the program, empty for an empty mark; nothing without one.
// Read without a lock, which would make a lock file beside the program where its folder can be
// written (by an administrator on Windows): the mark is written once, by the install.
std::optional<std::string> SystemInstallMark(const std::string& programFolder) {
    std::optional<std::string> first;
    const LinesRead read =
        ReadFinishedLines(JoinPath(programFolder, kSystemInstallMark), [&](std::string_view line) {
            if (!first) {
                first = std::string(line);
            }
        });
    if (read != LinesRead::Read) {
        return std::nullopt;
    }
    return first.value_or(std::string());
}

FilesPlace DecideFilesPlace(const std::string& programFolder, const std::string& dataHome,
                            const std::string& applicationId) {
    const std::optional<std::string> mark = SystemInstallMark(programFolder);
    const bool systemInstall = mark.has_value();
    const std::string program = platform::NativeFolder(programFolder, true);
    const bool programWritable = !systemInstall && platform::MayCreateFilesIn(program);
    if (programWritable && platform::IsOwnFolder(program)) {
        return {programFolder, false, {}, {}};
    }
    // A program folder the player cannot write still lends its files to be read; one that others
    // may write as well is not even read, and an install for all users is never written.
    const std::string nowhere = programWritable || systemInstall ? std::string() : programFolder;
    if (dataHome.empty()) {
        return {nowhere, false, {}, {}};
    }
    return {platform::NativeFolder(JoinPath(dataHome, applicationId), true), true,
            systemInstall ? *mark : programFolder, nowhere};
}

}  // namespace

std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId) {
    const FilesPlace place = DecideFilesPlace(programFolder, dataHome, applicationId);
    if (!place.inDataFolder) {
        return place.folder;
    }
    if (!platform::MakeFolders(place.folder) || !platform::IsOwnFolder(place.folder)) {
        return place.fallback;
    }
    if (!place.defaults.empty()) {
        const GameFiles shipped = GameFilesIn(place.defaults);
        const GameFiles own = GameFilesIn(place.folder);
        CopyFileIfAbsent(shipped.settings, own.settings);
        CopyFileIfAbsent(shipped.history, own.history);
    }
    return place.folder;
}

std::string FindHistoryFile(const std::string& programFolder, const std::string& dataHome,
                            const std::string& applicationId) {
    const FilesPlace place = DecideFilesPlace(programFolder, dataHome, applicationId);
    if (!place.inDataFolder) {
        return GameFilesIn(place.folder).history;
    }
    const std::string own = GameFilesIn(place.folder).history;
    if (platform::IsOwnFolder(place.folder) && FileExistsNoCase(own)) {
        return own;
    }
    return GameFilesIn(place.defaults.empty() ? place.fallback : place.defaults).history;
}
