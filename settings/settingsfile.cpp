#include "settings/settingsfile.h"

#include <QGuiApplication>
#include <QStringList>

#include "settings/settingtable.h"
#include "textfiles/keyedlines.h"
#include "textfiles/strtointloose.h"
#include "textfiles/textfiles.h"
#include "windows/apptitle.h"
#include "windows/cp1251text.h"
#include "windows/errorbox.h"

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

GameSettings SettingsFile::LoadAndNormalise() {
    LineList loaded;
    bool asSaved = false;
    const bool read = LoadLines(loaded, path_, asSaved);
    const bool unreadable = !read && FileExistsNoCase(path_);

    const QString title = ApplicationTitle();
    lines_ = {ToCp1251(QStringLiteral("[Программа: %1]").arg(title)), "",
              ToCp1251(QStringLiteral("[Настройки пользователя программы]"))};
    for (const SettingRow& setting : kSettingTable) {
        lines_.push_back(KeyedLine(loaded, setting.key, setting.Fallback()));
    }
    // A file that already holds the normal form byte for byte is left alone: rewriting it would
    // change nothing on disk, yet cost a flush at every start.
    const bool alreadyNormal = read && asSaved && loaded == lines_;
    if (!unreadable && !alreadyNormal) {
        SaveLines(lines_, path_);
    }

    GameSettings settings;
    QStringList errors;
    for (const SettingRow& setting : kSettingTable) {
        try {
            settings.*setting.field =
                StrToInt32Loose(GetKeyValue(lines_, setting.key, setting.Fallback()));
        } catch (const ConversionError& error) {
            errors.append(QString::fromUtf8(error.what()));
        }
    }
    if (!errors.isEmpty()) {
        ShowErrorBox(errors.join(QLatin1Char('\n')));
    }
    return settings;
}

void SettingsFile::Store(const GameSettings& settings) {
    for (const SettingRow& setting : kSettingTable) {
        SetKeyValue(lines_, setting.key, std::to_string(settings.*setting.field));
    }
    SaveLines(lines_, path_);
}
