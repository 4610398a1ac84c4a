#include "app/filesfolder.h"

#include "platform/platformfiles.h"
#include "settings/historylog.h"
#include "settings/settingsfile.h"
#include "textfiles/paths.h"
#include "textfiles/textfiles.h"

GameFiles GameFilesIn(const std::string& folder) {
    return {JoinPath(folder, kSettingsFileName), JoinPath(folder, kHistoryFileName)};
}

std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId) {
    if (platform::MayCreateFilesIn(platform::NativeFolder(programFolder, true)) ||
        dataHome.empty()) {
        return programFolder;
    }
    const std::string dataFolder = platform::NativeFolder(JoinPath(dataHome, applicationId), true);
    if (!platform::MakeFolders(dataFolder)) {
        return programFolder;
    }
    const GameFiles shipped = GameFilesIn(programFolder);
    const GameFiles own = GameFilesIn(dataFolder);
    CopyFileIfAbsent(shipped.settings, own.settings);
    CopyFileIfAbsent(shipped.history, own.history);
    return dataFolder;
}
