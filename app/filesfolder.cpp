#include "app/filesfolder.h"

#include "platform/platformfiles.h"
#include "settings/historylog.h"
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

std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId) {
    LineList mark;
    const bool systemInstall = LoadLines(mark, JoinPath(programFolder, kSystemInstallMark));
    const std::string program = platform::NativeFolder(programFolder, true);
    const bool programWritable = !systemInstall && platform::MayCreateFilesIn(program);
    if (programWritable && platform::IsOwnFolder(program)) {
        return programFolder;
    }
    // A program folder the player cannot write still lends its files to be read; one that others
    // may write as well is not even read, and an install for all users is never written.
    const std::string nowhere = programWritable || systemInstall ? std::string() : programFolder;
    if (dataHome.empty()) {
        return nowhere;
    }
    const std::string dataFolder = platform::NativeFolder(JoinPath(dataHome, applicationId), true);
    if (!platform::MakeFolders(dataFolder) || !platform::IsOwnFolder(dataFolder)) {
        return nowhere;
    }
    const std::string defaultsFolder = systemInstall ? LineAt(mark, 0) : programFolder;
    if (!defaultsFolder.empty()) {
        const GameFiles shipped = GameFilesIn(defaultsFolder);
        const GameFiles own = GameFilesIn(dataFolder);
        CopyFileIfAbsent(shipped.settings, own.settings);
        CopyFileIfAbsent(shipped.history, own.history);
    }
    return dataFolder;
}
