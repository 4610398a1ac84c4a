#include "app/filesfolder.h"

#include "platform/platformfiles.h"
#include "settings/historylog.h"
#include "settings/settingsfile.h"
#include "textfiles/paths.h"
#include "textfiles/textfiles.h"

GameFiles GameFilesIn(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    return {JoinPath(folder, kSettingsFileName), JoinPath(folder, kHistoryFileName)};
}

std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId) {
    const std::string program = platform::NativeFolder(programFolder, true);
    const bool programWritable = platform::MayCreateFilesIn(program);
    if (programWritable && platform::IsOwnFolder(program)) {
        return programFolder;
    }
    // A program folder the player cannot write still lends its files to be read; one that others
    // may write as well is not even read.
    const std::string nowhere = programWritable ? std::string() : programFolder;
    if (dataHome.empty()) {
        return nowhere;
    }
    const std::string dataFolder = platform::NativeFolder(JoinPath(dataHome, applicationId), true);
    if (!platform::MakeFolders(dataFolder) || !platform::IsOwnFolder(dataFolder)) {
        return nowhere;
    }
    const GameFiles shipped = GameFilesIn(programFolder);
    const GameFiles own = GameFilesIn(dataFolder);
    CopyFileIfAbsent(shipped.settings, own.settings);
    CopyFileIfAbsent(shipped.history, own.history);
    return dataFolder;
}
