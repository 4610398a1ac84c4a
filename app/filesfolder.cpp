#include "app/filesfolder.h"

#include "platform/platformfiles.h"
#include "settings/historylog.h"
#include "settings/settingsfile.h"
#include "textfiles/textfiles.h"

std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId) {
    if (platform::MayCreateFilesIn(platform::NativeFolder(programFolder, true)) ||
        dataHome.empty()) {
        return programFolder;
    }
    const std::string dataFolder = dataHome + "/" + applicationId;
    if (!platform::MakeFolders(platform::NativeFolder(dataFolder, true))) {
        return programFolder;
    }
    for (const char* name : {kSettingsFileName, kHistoryFileName}) {
        CopyFileIfAbsent(programFolder + "/" + name, dataFolder + "/" + name);
    }
    return dataFolder;
}
