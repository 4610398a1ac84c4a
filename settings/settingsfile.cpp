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
    std::int32_t GameSettings::*field;

    // A missing line takes the value a game starts with.
    std::string Fallback() const { return std::to_string(GameSettings{}.*field); }
};

constexpr std::array<SettingKey, 4> kSettingKeys = {{
    {"dlinax=", &GameSettings::dlinax},
    {"dlinay=", &GameSettings::dlinay},
    {"tim=", &GameSettings::tim},
    {"legko=", &GameSettings::legko},
}};

}  // namespace

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

GameSettings SettingsFile::LoadAndNormalise() {
    LineList loaded;
    bool asSaved = false;
    const bool read = LoadLines(loaded, path_, asSaved);
    const bool unreadable = !read && FileExistsNoCase(path_);

    const QString title = ApplicationTitle();
    lines_ = {ToCp1251(QStringLiteral("[Программа: %1]").arg(title)), "",
              ToCp1251(QStringLiteral("[Настройки пользователя программы]"))};
    for (const SettingKey& setting : kSettingKeys) {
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
    for (const SettingKey& setting : kSettingKeys) {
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
    for (const SettingKey& setting : kSettingKeys) {
        SetKeyValue(lines_, setting.key, std::to_string(settings.*setting.field));
    }
    SaveLines(lines_, path_);
}
