#include "app/filesfolder.h"

#include <optional>

#include "platform/platformfiles.h"
#include "settings/historylog.h"
#include "settings/settingsfile.h"
#include "textfiles/paths.h"
#include "textfiles/textfiles.h"

GameFiles GameFilesIn(const std::string& folder) {
    return {JoinPath(folder, kSettingsFileName), JoinPath(folder, kHistoryFileName)};
}

namespace {

// The player's own data folder when the files cannot be kept beside the program; nothing when
// they can. Only decides: nothing is made.
std::optional<std::string> PlayerDataFolder(const std::string& programFolder,
                                            const std::string& dataHome,
                                            const std::string& applicationId) {
    if (platform::MayCreateFilesIn(platform::NativeFolder(programFolder, true)) ||
        dataHome.empty()) {
        return std::nullopt;
    }
    return platform::NativeFolder(JoinPath(dataHome, applicationId), true);
}

}  // namespace

std::string ChooseFilesFolder(const std::string& programFolder, const std::string& dataHome,
                              const std::string& applicationId) {
    const std::optional<std::string> dataFolder =
        PlayerDataFolder(programFolder, dataHome, applicationId);
    if (!dataFolder || !platform::MakeFolders(*dataFolder)) {
        return programFolder;
    }
    const GameFiles shipped = GameFilesIn(programFolder);
    const GameFiles own = GameFilesIn(*dataFolder);
    CopyFileIfAbsent(shipped.settings, own.settings);
    CopyFileIfAbsent(shipped.history, own.history);
    return *dataFolder;
}

std::string FindHistoryFile(const std::string& programFolder, const std::string& dataHome,
                            const std::string& applicationId) {
    const std::string shipped = GameFilesIn(programFolder).history;
    const std::optional<std::string> dataFolder =
        PlayerDataFolder(programFolder, dataHome, applicationId);
    if (!dataFolder) {
        return shipped;
    }
    const std::string own = GameFilesIn(*dataFolder).history;
    return FileExistsNoCase(own) ? own : shipped;
}
