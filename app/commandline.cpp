#include "app/commandline.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/rightsholder.h"

namespace {

struct ToolkitOption {
    std::string_view name;
    bool takesValue;
};

// QGuiApplication's, QApplication's and the xcb platform's own options, which they take out of
// the arguments themselves; each may also be written with two dashes.
constexpr ToolkitOption kToolkitOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-session", true},
    {"-display", true},
    {"-geometry", true},
    {"-name", true},
    {"-title", true},
    {"-visual", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-qmljsdebugger", true},
    {"-reverse", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
    {"-widgetcount", false},
    {"-testability", false},
};

// The toolkit option an argument names, alone or as "-option=value".
const ToolkitOption* ToolkitOptionOf(std::string_view argument) {
    if (argument.starts_with("--")) {
        argument.remove_prefix(1);
    }
    const std::string_view name = argument.substr(0, argument.find('='));
    const auto found =
        std::find_if(std::begin(kToolkitOptions), std::end(kToolkitOptions),
                     [&](const ToolkitOption& option) { return option.name == name; });
    return found == std::end(kToolkitOptions) ? nullptr : found;
}

Command Refuse(std::string problem) {
    return {Task::Refused, std::move(problem)};
}

}  // namespace

Command ReadCommandLine(const std::vector<std::string>& arguments) {
    bool help = false;
    bool version = false;
    bool progress = false;
    std::optional<Task> csv;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--progress") {
            progress = true;
        } else if (argument == "--csv") {
            csv = Task::ProgressCsv;
        } else if (argument == "--csv=runs") {
            csv = Task::ProgressRunsCsv;
        } else if (argument.starts_with("--csv=")) {
            return Refuse("неизвестный вид таблицы в «" + argument + "» (есть только --csv=runs)");
        } else if (const ToolkitOption* option = ToolkitOptionOf(argument)) {
            if (option->takesValue && argument.find('=') == std::string::npos) {
                if (++i == arguments.size()) {
                    return Refuse("параметру «" + argument + "» нужно значение");
                }
            }
        } else if (argument.starts_with("-")) {
            return Refuse("неизвестный параметр «" + argument + "»");
        } else {
            return Refuse("лишний аргумент «" + argument + "»");
        }
    }
    if (help) {
        return {Task::Help, {}};
    }
    if (version) {
        return {Task::Version, {}};
    }
    if (csv) {
        if (!progress) {
            return Refuse("--csv задаётся только вместе с --progress");
        }
        return {*csv, {}};
    }
    return {progress ? Task::ProgressWindow : Task::Play, {}};
}

std::string HelpText() {
    return "Использование: sochtilka [ПАРАМЕТР]\n"
           "Игра «Сочтилка»: сосчитайте кубики, пока они не исчезли.\n"
           "\n"
           "  (без параметров)     играть\n"
           "  --progress           показать успехи игрока по его истории\n"
           "  --progress --csv     вывести в CSV итоги каждого игрока по числу кубиков:\n"
           "                       player,cubes,games,wins,too_few,too_many\n"
           "  --progress --csv=runs\n"
           "                       вывести в CSV итоги каждого запуска игры:\n"
           "                       player,started,games,wins\n"
           "  -h, --help           показать эту справку и выйти\n"
           "  --version            показать версию и выйти\n"
           "\n"
           "Принимаются и параметры самой оконной системы (-platform, -style, -display...).\n"
           "Подробнее: man sochtilka, раздел 6.\n";
}

// As GNU programs give it: the name and the version, which a program finds after the last space
// of the first line; the rights; the licence.
std::string VersionText() {
    return std::string("sochtilka " SOCH_VERSION "\n") + "Copyright (C) " + kCopyrightYears + " " +
           kRightsHolder +
           "\n"
           "Лицензия MIT <https://opensource.org/licenses/MIT>.\n"
           "Это свободное ПО: вы можете изменять и распространять его.\n"
           "Нет НИКАКИХ ГАРАНТИЙ в пределах действующего законодательства.\n";
}
