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
    return {Task::Refused, std::move(problem), {}, {}, {}};
}

// The options that write the figures somewhere: the one given last counts.
struct Output {
    Task task;
    std::string option;  // as given, for the problems
    std::string file;
};

// "--save=FILE": the file, or nothing when the argument is not that option.
std::optional<std::string> ValueOf(std::string_view argument, std::string_view option) {
    if (argument.size() < option.size() + 1 || !argument.starts_with(option) ||
        argument[option.size()] != '=') {
        return std::nullopt;
    }
    return std::string(argument.substr(option.size() + 1));
}

}  // namespace

Command ReadCommandLine(const std::vector<std::string>& arguments) {
    bool help = false;
    bool version = false;
    bool progress = false;
    bool optionsEnded = false;
    std::optional<Output> output;
    std::optional<std::string> player;
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<Output> given;
        if (optionsEnded || !argument.starts_with("-") || argument == "-") {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--progress") {
            progress = true;
        } else if (argument == "--csv") {
            given = Output{Task::ProgressCsv, "--csv", {}};
        } else if (argument == "--csv=runs") {
            given = Output{Task::ProgressRunsCsv, "--csv", {}};
        } else if (argument == "--csv=times") {
            given = Output{Task::ProgressTimesCsv, "--csv", {}};
        } else if (argument.starts_with("--csv=")) {
            return Refuse("неизвестный вид таблицы в «" + argument +
                          "» (есть только --csv=runs и --csv=times)");
        } else if (const auto file = ValueOf(argument, "--save")) {
            if (file->empty()) {
                return Refuse("параметру «--save» нужно имя файла: --save=ФАЙЛ");
            }
            given = Output{Task::ProgressWorkbook, "--save", *file};
        } else if (const auto pdf = ValueOf(argument, "--pdf")) {
            if (pdf->empty()) {
                return Refuse("параметру «--pdf» нужно имя файла: --pdf=ФАЙЛ");
            }
            given = Output{Task::ProgressReport, "--pdf", *pdf};
        } else if (const auto name = ValueOf(argument, "--player")) {
            player = *name;
        } else if (argument == "--save" || argument == "--pdf" || argument == "--player") {
            return Refuse("параметру «" + argument + "» нужно значение: " + argument +
                          (argument == "--player" ? "=ИМЯ" : "=ФАЙЛ"));
        } else if (const ToolkitOption* option = ToolkitOptionOf(argument)) {
            if (option->takesValue && argument.find('=') == std::string::npos) {
                if (++i == arguments.size()) {
                    return Refuse("параметру «" + argument + "» нужно значение");
                }
            }
        } else {
            return Refuse("неизвестный параметр «" + argument + "»");
        }
        if (given) {
            if (output && output->option != given->option) {
                return Refuse("«" + output->option + "» и «" + given->option +
                              "» вместе не задаются: итоги выводятся одним способом за раз");
            }
            output = std::move(given);
        }
    }
    if (help) {
        return {Task::Help, {}, {}, {}, {}};
    }
    if (version) {
        return {Task::Version, {}, {}, {}, {}};
    }
    if (!paths.empty() && !progress) {
        return Refuse("лишний аргумент «" + paths.front() +
                      "» (пути к историям задаются только вместе с --progress)");
    }
    if (player && (!output || output->task != Task::ProgressReport)) {
        return Refuse("--player задаётся только вместе с --pdf");
    }
    if (output) {
        if (!progress) {
            return Refuse(output->option + " задаётся только вместе с --progress");
        }
        return {output->task, {}, std::move(paths), output->file, player};
    }
    return {progress ? Task::ProgressWindow : Task::Play, {}, std::move(paths), {}, {}};
}

std::string HelpText() {
    return "Использование: sochtilka [ПАРАМЕТР]...\n"
           "  или:  sochtilka --progress [--csv[=ВИД] | --save=ФАЙЛ.xlsx |\n"
           "                  --pdf=ФАЙЛ.pdf [--player=ИМЯ]] [ПУТЬ]...\n"
           "Игра «Сочтилка»: сосчитайте кубики, пока они не исчезли.\n"
           "\n"
           "  (без параметров)     играть\n"
           "  --progress           показать успехи игрока по его истории\n"
           "  --progress ПУТЬ...   то же по историям из ПУТЕЙ: файлам или папкам, в которых\n"
           "                       ищется «История.txt», и в их подпапках тоже\n"
           "  --progress --csv     вывести в CSV итоги каждого игрока по числу кубиков:\n"
           "                       player,cubes,games,wins,too_few,too_many\n"
           "  --progress --csv=runs\n"
           "                       вывести в CSV итоги каждого запуска игры:\n"
           "                       player,started,games,wins\n"
           "  --progress --csv=times\n"
           "                       вывести в CSV итоги каждого игрока по времени показа\n"
           "                       и числу кубиков (tim пуст, где время не записано):\n"
           "                       player,tim,cubes,games,wins,too_few,too_many\n"
           "                       Если историй больше одной, в конце строки стоит\n"
           "                       её источник.\n"
           "  --progress --save=ФАЙЛ.xlsx\n"
           "                       сохранить итоги книгой для электронных таблиц\n"
           "  --progress --pdf=ФАЙЛ.pdf [--player=ИМЯ]\n"
           "                       сохранить отчёт на одну страницу для каждого игрока\n"
           "                       (или только для игрока ИМЯ)\n"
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
