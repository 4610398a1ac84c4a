#include "settings/settingsfile.h"

#include <QGuiApplication>
#include <QStringList>
#include <array>
#include <cstdint>

#include "textfiles/keyedlines.h"
#include "textfiles/strtointloose.h"
#include "textfiles/textfiles.h"
#include "windows/apptitle.h"
#include "windows/cp1251text.h"
#include "windows/errorbox.h"

namespace {

struct SettingKey {
    const char* key;
    const char* fallback;
    std::int32_t GameSettings::*field;
};

constexpr std::array<SettingKey, 4> kSettingKeys = {{
    {"dlinax=", "7", &GameSettings::dlinax},
    {"dlinay=", "5", &GameSettings::dlinay},
    {"tim=", "5000", &GameSettings::tim},
    {"legko=", "3", &GameSettings::legko},
}};

}  // namespace

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

GameSettings SettingsFile::LoadAndNormalise() {
    LineList loaded;
    const bool read = LoadLines(loaded, path_);
    const bool unreadable = !read && FileExistsNoCase(path_);

    const QString title = ApplicationTitle();
    lines_ = {ToCp1251(QStringLiteral("[Программа: %1]").arg(title)), "",
              ToCp1251(QStringLiteral("[Настройки пользователя программы]"))};
    for (const SettingKey& setting : kSettingKeys) {
        lines_.push_back(KeyedLine(loaded, setting.key, setting.fallback));
    }
    if (!unreadable) {
        SaveLines(lines_, path_);
    }

    GameSettings settings;
    QStringList errors;
    for (const SettingKey& setting : kSettingKeys) {
        try {
            settings.*setting.field =
                StrToInt32Loose(GetKeyValue(lines_, setting.key, setting.fallback));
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
    for (const SettingKey& setting : kSettingKeys) {
        SetKeyValue(lines_, setting.key, std::to_string(settings.*setting.field));
    }
    SaveLines(lines_, path_);
}
