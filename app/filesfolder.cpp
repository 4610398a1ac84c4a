#include "app/filesfolder.h"

#include "history/historylog.h"
#include "platform/platformfiles.h"
#include "settings/settingsfile.h"
#include "textfiles/keyedlines.h"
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

FilesPlace DecideFilesPlace(const std::string& programFolder, const std::string& dataHome,
                            const std::string& applicationId) {
    LineList mark;
    const bool systemInstall = LoadLines(mark, JoinPath(programFolder, kSystemInstallMark));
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
            systemInstall ? LineAt(mark, 0) : programFolder, nowhere};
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
